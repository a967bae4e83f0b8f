#pragma once

// The plugin's script, exported as "main": reads the settings, shows the
// start notification and runs one pass after another for ever.
extern "C" void PluginMain();
