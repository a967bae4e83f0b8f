// The two helpers of the loop: the notification and the key read.
#include <gtest/gtest.h>

#include "rules/Keyboard.h"
#include "rules/Notification.h"
#include "tests/rules/Support.h"

using Strings = std::vector<std::string>;

struct LengthCase {
    const char* name;
    size_t length;
};
void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }

class NotificationTest : public ::testing::TestWithParam<LengthCase> {
protected:
    // A fresh simulation starts with an empty log, which the exact size check below relies on.
    void SetUp() override {
        RulesTest::InstallFreshSim();
        RulesTest::StartCapturingDebugOutput();
    }
};

// Texts up to the buffer's 1023 characters come whole; longer ones are cut there.
TEST_P(NotificationTest, SameTextOnScreenAndDebuggerOutput) {
    std::string text(GetParam().length, 'x');
    // The marked first character tells a text cut at its end from one that lost its start. An
    // empty text has no character to mark.
    if (!text.empty()) text[0] = 'A';
    ShowNotification("%s", text.c_str());
    // Shorter texts pass through substr unchanged; 1023 characters and the closing NUL make 1024.
    std::string shown = text.substr(0, 1023);

    // One entry is expected even for the empty text.
    EXPECT_EQ(RulesTest::CapturedDebugOutput(), Strings{shown});
    const auto& log = Sim::State().log;
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].type, Sim::CallType::StringCreate);
    EXPECT_EQ(RulesTest::Brief(log[1]), "Debug.Notification(\"" + shown + "\")");
    EXPECT_EQ(log[2].type, Sim::CallType::StringFree);
    // The string released must be the one created for this notification, or that one would stay
    // alive.
    EXPECT_EQ(log[2].stringHandle, log[0].stringHandle);
    EXPECT_TRUE(Sim::State().breaches.empty());
}

INSTANTIATE_TEST_SUITE_P(Lengths, NotificationTest,
                         ::testing::Values(LengthCase{"Empty", 0}, LengthCase{"OneCharacter", 1},
                                           LengthCase{"Fills1023", 1023},
                                           LengthCase{"CutAt1024", 1024},
                                           LengthCase{"CutAt5000", 5000}),
                         RulesTest::CaseName<LengthCase>);

TEST(ShowNotification, FormatsLikePrintf) {
    RulesTest::InstallFreshSim();
    RulesTest::StartCapturingDebugOutput();
    ShowNotification("[%s] active %d%%", "Brawlrune", 7);
    EXPECT_EQ(RulesTest::CapturedDebugOutput(), Strings{"[Brawlrune] active 7%"});
}

struct KeyCase {
    const char* name;
    int keyCode;
    // Separate from keyCode, which may lie outside the 256 entries of the keyboard table.
    int keyWithState;
    BYTE state;
    bool down;
};
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeyTest : public ::testing::TestWithParam<KeyCase> {
protected:
    // The keyboard state belongs to the thread and would otherwise carry over into later tests.
    void TearDown() override { RulesTest::SetKeysDown({}); }
};

TEST_P(KeyTest, HighBitOfTheLowByte) {
    const KeyCase& c = GetParam();
    BYTE keys[256] = {};
    keys[c.keyWithState] = c.state;
    SetKeyboardState(keys);
    EXPECT_EQ(IsKeyDown(c.keyCode), c.down);
}

// Bit 0x80 means down and 0x01 toggled, so 0x81 is down and 0x01 alone is not. Only the low byte
// of the code selects the key: 368 is 0x170 and -144 is 0xFFFFFF70, and both end in 0x70, which is
// 112.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTest,
                         ::testing::Values(KeyCase{"F1Down", 112, 112, 0x80, true},
                                           KeyCase{"F1DownAndToggled", 112, 112, 0x81, true},
                                           KeyCase{"F1ToggledOnly", 112, 112, 0x01, false},
                                           KeyCase{"F1Up", 112, 112, 0x00, false},
                                           KeyCase{"F2DownNotF1", 112, 113, 0x80, false},
                                           KeyCase{"Code368IsF1InTheLowByte", 368, 112, 0x80, true},
                                           KeyCase{"CodeMinus144IsF1InTheLowByte", -144, 112, 0x80,
                                                   true}),
                         RulesTest::CaseName<KeyCase>);
