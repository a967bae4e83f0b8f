/*
 * Shows why moves were or were not done in a pass, and tallies the outcomes for a closing summary.
 * OutcomeOf boils a pass's notes on one item down to a verdict, a label to count by and the words
 * to show; both the printed block and Count rest on it. Pass must run for the passes before
 * PrintCounts, which only reads the tallies. Lines go through Wrapped or Hanging, so their widths
 * are measured in columns.
 */
#include "sandbox/stage/why/WhyReport.h"

#include <algorithm>

#include "text/Numbers.h"

namespace Stage {

namespace {

// What a blow shows a line for, in the rules' order.
constexpr Why::Item blowItems[] = {Why::skillGain,   Why::exemption,  Why::uppercut,
                                   Why::powerAttack, Why::rearDisarm, Why::sideAttack};
// Count makes an entry in counts for each move listed here, and PrintCounts goes through the same
// list, so its lookups find them.
constexpr Why::Item moves[] = {Why::uppercut, Why::powerAttack, Why::rearDisarm, Why::sideAttack};

// Item names padded to one width, so that the lines' words start alike.
constexpr size_t itemColumn = 16;

struct Outcome {
    bool done = false;
    std::string label;  // the reason counted: the first that held it back
    std::string text;
};

const Reason* Find(const std::vector<Reason>& reasons, Why::Item item) {
    for (const Reason& reason : reasons)
        if (reason.item == item) return &reason;
    return nullptr;
}

// Done when any of its notes tells of something done; otherwise not done,
// for the first reason given. A move the blow never came to (the exemption
// ends it) is not done for the exemption's reason.
Outcome OutcomeOf(const std::vector<Reason>& reasons, Why::Item item, const HandleNamer& name) {
    Outcome outcome;
    std::string words;
    for (const Reason& reason : reasons) {
        if (reason.item != item) continue;
        if (reason.done) outcome.done = true;
        // Only the first label of a note not done is kept, while the words of later notes still
        // join the text. Two notes that held a move back thus add one to one reason, not to two.
        if (outcome.label.empty() && !reason.done) outcome.label = reason.label;
        words += (words.empty() ? "" : "; ") + ReasonWords(reason, name);
    }
    if (words.empty()) {
        const Reason* exemption = Find(reasons, Why::exemption);
        outcome.label = exemption && exemption->done ? exemption->label : "not tried";
        outcome.text =
            "not done: not tried" +
            (exemption && exemption->done ? ", the exemption keyword is worn" : std::string());
        return outcome;
    }
    // A done note wins over a label taken from an earlier note that held the move back.
    if (outcome.done) outcome.label = "done";
    outcome.text = (outcome.done ? "done: " : "not done: ") + words;
    return outcome;
}

void AddWrapped(std::vector<std::string>& lines, const std::string& text, size_t indent,
                size_t columns = whyColumns) {
    for (std::string& line : Wrapped(text, indent, columns)) lines.push_back(std::move(line));
}

void AddItemLine(std::vector<std::string>& lines, Why::Item item, const std::string& text,
                 size_t columns = whyColumns) {
    std::string head = std::string("  ") + ItemName(item) + ":";
    // At least one space follows the colon. "  uppercut:" has 11 characters and is padded to 16; "
    // recalibration:" already has 16 and grows to 17, so its words start one column later.
    head.resize(std::max(head.size() + 1, itemColumn), ' ');
    for (std::string& line : Hanging(head, text, columns)) lines.push_back(std::move(line));
}

std::string Header(uint64_t pass, const std::string& time, const std::vector<Reason>& reasons,
                   const HandleNamer& name) {
    std::string header = "pass " + std::to_string(pass) + " (" + time + ")";
    // A pass with only a recalibration has no blow note, and its header ends after the time.
    if (const Reason* blow = Find(reasons, Why::blow)) header += ": " + ReasonWords(*blow, name);
    return header;
}

std::string RecalibrationWords(const std::vector<Reason>& reasons, const HandleNamer& name) {
    std::string words;
    for (const Reason& reason : reasons)
        if (reason.item == Why::recalibration)
            words += (words.empty() ? "" : "; ") + ReasonWords(reason, name);
    return words;
}

// "not done 41 times in 52 blows: not sneaking 37, foe blocking 4"
std::string CountText(const char* move, uint64_t blows, uint64_t done, uint64_t notDone,
                      const std::vector<std::pair<std::string, uint64_t>>& reasons) {
    std::string text = std::string(move) + ": ";
    std::string of = " in " + Text::Counted(blows, "blow", "blows");
    if (notDone == 0) return text + "done every time" + of;
    text += (done ? "done " + Text::Counted(done, "time", "times") + ", " : std::string()) +
            "not done " + Text::Counted(notDone, "time", "times") + of + ":";
    std::vector<std::pair<std::string, uint64_t>> sorted = reasons;
    // The sort is stable, so reasons with equal counts stay in the order they were first met. The
    // copy is sorted because the tallies are passed in as const.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < sorted.size(); ++i)
        text += (i ? ", " : " ") + sorted[i].first + " " + std::to_string(sorted[i].second);
    return text;
}

}  // namespace

std::vector<std::string> WhyBlock(uint64_t pass, const std::string& time,
                                  const std::vector<Reason>& reasons, const HandleNamer& name,
                                  size_t columns) {
    std::vector<std::string> lines;
    bool blow = Find(reasons, Why::blow) != nullptr;
    std::string recalibration = RecalibrationWords(reasons, name);
    if (!blow && recalibration.empty()) return lines;
    AddWrapped(lines, Header(pass, time, reasons, name), 4, columns);
    if (!recalibration.empty()) AddItemLine(lines, Why::recalibration, recalibration, columns);
    if (!blow) return lines;
    for (Why::Item item : blowItems)
        AddItemLine(lines, item, OutcomeOf(reasons, item, name).text, columns);
    return lines;
}

// The options are held by reference and must outlive the report. A word that names no move leaves
// question empty, and Pass then prints whole blocks.
WhyReport::WhyReport(const Options& given, HandleNamer name)
    : options(given), namer(std::move(name)), question(MoveOfWord(given.whyMove)) {}

// Called once for a pass with a blow, so blows counts such passes. For each move, done plus
// notDone equals blows, which lets CountText say "done every time" when notDone is 0.
void WhyReport::Count(const std::vector<Reason>& reasons) {
    ++blows;
    for (Why::Item move : moves) {
        Outcome outcome = OutcomeOf(reasons, move, namer);
        MoveCount& count = counts[move];
        if (outcome.done) {
            ++count.done;
            continue;
        }
        ++count.notDone;
        // A plain search in a vector keeps the reasons in the order first met, which the stable
        // sort in CountText relies on for ties.
        auto known = std::find_if(count.reasons.begin(), count.reasons.end(),
                                  [&](const auto& seen) { return seen.first == outcome.label; });
        if (known == count.reasons.end())
            count.reasons.emplace_back(outcome.label, 1);
        else
            ++known->second;
    }
}

void WhyReport::Pass(uint64_t pass, uint64_t sinceLoadMs, const std::string& time,
                     const std::vector<Reason>& reasons, FILE* out) {
    if (!options.why) return;
    // A pass outside the chosen range is neither shown nor counted.
    if (options.passes.given && !options.passes.Holds(pass, sinceLoadMs)) return;
    std::vector<std::string> block = WhyBlock(pass, time, reasons, namer);
    if (block.empty()) return;
    bool blow = Find(reasons, Why::blow) != nullptr;
    // Counted before the question is looked at, so that blows where the asked move was done still
    // enter the totals although nothing is printed for them.
    if (blow) Count(reasons);
    if (!question) {
        for (const std::string& line : block) std::fprintf(out, "%s\n", line.c_str());
        return;
    }
    if (!blow) return;
    Outcome outcome = OutcomeOf(reasons, *question, namer);
    if (outcome.done) return;
    std::vector<std::string> shown;
    AddWrapped(shown, Header(pass, time, reasons, namer), 4);
    AddItemLine(shown, *question, outcome.text);
    for (const std::string& line : shown) std::fprintf(out, "%s\n", line.c_str());
}

void WhyReport::PrintCounts(FILE* out) const {
    if (!options.why) return;
    if (blows == 0) {
        std::fprintf(out, "why: no blow landed in the passes shown\n");
        // Leaving here also keeps counts.at below from throwing, since counts has no entries until
        // the first blow.
        return;
    }
    for (Why::Item move : moves) {
        if (question && move != *question) continue;
        const MoveCount& count = counts.at(move);
        std::string text =
            CountText(ItemName(move), blows, count.done, count.notDone, count.reasons);
        for (const std::string& line : Wrapped(text, 4)) std::fprintf(out, "%s\n", line.c_str());
    }
}

}  // namespace Stage
