// The two helpers of the loop: the notification and the key read.
#include <gtest/gtest.h>

#include "rules/Keyboard.h"
#include "rules/Notification.h"
#include "tests/rules/Support.h"

using Strings = std::vector<std::string>;

class NotificationTest : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        RulesTest::InstallFreshSim();
        RulesTest::StartCapturingDebugOutput();
    }
};

// Texts up to the buffer's 1023 characters come whole; longer ones are cut there.
TEST_P(NotificationTest, SameTextOnScreenAndDebuggerOutput) {
    std::string text(GetParam(), 'x');
    if (!text.empty()) text[0] = 'A';
    ShowNotification("%s", text.c_str());
    std::string shown = text.substr(0, 1023);

    EXPECT_EQ(RulesTest::CapturedDebugOutput(), Strings{shown});
    const auto& log = Sim::State().log;
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].type, Sim::CallType::StringCreate);
    EXPECT_EQ(RulesTest::Brief(log[1]), "Debug.Notification(\"" + shown + "\")");
    EXPECT_EQ(log[2].type, Sim::CallType::StringFree);
    EXPECT_EQ(log[2].stringHandle, log[0].stringHandle);
    EXPECT_TRUE(Sim::State().breaches.empty());
}

INSTANTIATE_TEST_SUITE_P(Lengths, NotificationTest,
                         ::testing::Values(size_t(0), size_t(1), size_t(1023), size_t(1024),
                                           size_t(5000)));

TEST(ShowNotification, FormatsLikePrintf) {
    RulesTest::InstallFreshSim();
    RulesTest::StartCapturingDebugOutput();
    ShowNotification("[%s] active %d%%", "Brawlrune", 7);
    EXPECT_EQ(RulesTest::CapturedDebugOutput(), Strings{"[Brawlrune] active 7%"});
}

struct KeyCase {
    int keyCode;
    int keyWithState;
    BYTE state;
    bool down;
};

class KeyTest : public ::testing::TestWithParam<KeyCase> {
protected:
    void TearDown() override { RulesTest::SetKeysDown({}); }
};

TEST_P(KeyTest, HighBitOfTheLowByteKey) {
    const KeyCase& c = GetParam();
    BYTE keys[256] = {};
    keys[c.keyWithState] = c.state;
    SetKeyboardState(keys);
    EXPECT_EQ(IsKeyDown(c.keyCode), c.down);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(KeyCase{112, 112, 0x80, true}, KeyCase{112, 112, 0x81, true},
                      KeyCase{112, 112, 0x01, false},  // toggled only
                      KeyCase{112, 112, 0x00, false}, KeyCase{112, 113, 0x80, false},
                      KeyCase{368, 112, 0x80, true}, KeyCase{-144, 112, 0x80, true}));
