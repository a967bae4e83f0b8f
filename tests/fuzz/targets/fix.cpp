// The fix's readers of outside input: the undo record (a text file the
// player may edit or damage) and the settings file it adds lines to. A
// record is read whole or refused with a reason; what it holds writes back
// as the same lines. Lines added to any settings file keep every byte of it,
// and Windows' reader then finds them in [main].
#include <algorithm>
#include <string>

#include "tests/fuzz/FuzzInput.h"
#include "text/IniLines.h"
#include "tools/check/fix/SettingsEdit.h"
#include "tools/check/fix/UndoRecord.h"

namespace {

void CheckRecord(const std::string& bytes) {
    Check::RecordedFix fix;
    std::wstring why;
    if (!Check::LastFixOf(bytes, fix, why)) {
        Fuzz::Require(!why.empty(), "a record refused says why");
        return;
    }
    Fuzz::Require(fix.start < bytes.size(), "the last fix starts within the record");
    std::string again = Check::RecordHeading() + Check::FixLine(fix.recordWritten);
    for (const Check::FileOp& op : fix.ops) {
        Fuzz::Require(!op.path.empty(), "each operation names its file");
        again += Check::RecordLine(op);
    }
    Check::RecordedFix reread;
    Fuzz::Require(Check::LastFixOf(again, reread, why), "a record written again reads");
    Fuzz::Require(reread.ops.size() == fix.ops.size(), "it holds the same operations");
    for (size_t i = 0; i < fix.ops.size(); ++i)
        Fuzz::Require(reread.ops[i].path == fix.ops[i].path && reread.ops[i].to == fix.ops[i].to &&
                          reread.ops[i].size == fix.ops[i].size &&
                          reread.ops[i].hash == fix.ops[i].hash,
                      "each operation as it was");
}

void CheckEdit(const std::string& bytes) {
    std::string edited;
    if (!Check::WithLinesInMain(bytes, {L"skillGainRate=5"}, edited)) return;
    size_t prefix = 0;
    while (prefix < bytes.size() && bytes[prefix] == edited[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < bytes.size() - prefix &&
           bytes[bytes.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
        ++suffix;
    Fuzz::Require(edited.size() > bytes.size() && prefix + suffix == bytes.size(),
                  "the lines are added and every other byte is kept");
    bool found = false, inMain = false, mainSeen = false;
    for (const Text::IniLine& line : Text::ProfileLines(Text::ProfileText(edited))) {
        if (line.kind == Text::LineKind::Section) {
            inMain = !mainSeen && Text::SameName(line.name, L"main");
            mainSeen = mainSeen || inMain;
        }
        found = found || (inMain && line.kind == Text::LineKind::Key &&
                          line.name == L"skillGainRate" && line.value == L"5");
    }
    Fuzz::Require(found, "the line added stands in the first [main]");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckRecord(bytes);
    CheckEdit(bytes);
    return 0;
}
