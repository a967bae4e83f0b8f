// The scenarios the sandbox ships, against the plugin's settings table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "rules/SettingsTable.h"
#include "sandbox/stage/scenario/ScenarioParser.h"

namespace {

using namespace Stage;

// The default brawl sets every key of the settings table: a key the table
// gained fails here by its name, not by what its value 0 does to the brawl.
TEST(ShippedScenario, DefaultGivesEveryKeyOfTheTable) {
    ScenarioResult result = ReadScenario(BRAWLRUNE_DEFAULT_SCENARIO);
    ASSERT_TRUE(std::holds_alternative<Scenario>(result)) << std::get<ScenarioError>(result).Text();
    std::set<std::string> given;
    for (const Setting& setting : std::get<Scenario>(result).settings) given.insert(setting.key);
    for (const SettingKey& key : settingKeys)
        EXPECT_TRUE(given.count(key.name)) << "the default scenario gives no " << key.name;
}

}  // namespace
