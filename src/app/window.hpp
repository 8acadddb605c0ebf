#pragma once

#include "headless.hpp"

class QQmlApplicationEngine;

namespace pelnor {

class ScreenActions;
class ScreenRequests;
class ScreenState;
class Settings;

// Runs the window and the service behind it until the window closes; takes
// `page` as runHeadless does (headless.hpp).
int runWindow(int argc, char** argv, PageRequest page = PageRequest::none);

// Application name and the Material style; before the application object exists.
void configureApplication();

// Loads the window (the module's Main.qml) with its state, requests, actions
// and settings; false when QML failed to load. Whether this build carries a real
// companion app decides what "Get App" does.
bool loadServerScreen(QQmlApplicationEngine& engine, ScreenState& state, ScreenRequests& requests,
                      ScreenActions& actions, Settings& settings);

}  // namespace pelnor
