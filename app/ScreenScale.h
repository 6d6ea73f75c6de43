// Screen-dependent scaling of the UI description: the screen's size over all monitors,
// the gains, the font size and the main window's place. Pure functions, no widgets.
#pragma once

#include <string>
#include <vector>

struct MonitorRect {
    int x;
    int y;
    int width;
    int height;
};

// The screen values; the start sequence replaces the initial ones before anything reads them.
struct ScreenValues {
    static constexpr double mainWindow_w = 280;
    static constexpr double mainWindow_h = 65;

    int resolusion_width = 1920;
    int resolusion_height = 1080;
    double resize_w = 1024;
    double resize_h = 857;
    double widthGain = 1.0;
    double heightGain = 1.0;
};

struct WindowPosition {
    int x;
    int y;
};

// Width and height of the bounding box of all monitors, in logical pixels.
void get_screen_size(const std::vector<MonitorRect>& monitors, ScreenValues& values);

// Scaled main window size and the two gains; the UI is only ever enlarged.
void calResizeGain(ScreenValues& values);

// "* {font-size:Npx;}" with 14 px scaled by the width gain, rounded half up.
std::string gtk_style(double widthGain);

// Centred horizontally, at 30 % of the height; never off the top left.
WindowPosition mainWindowPosition(const ScreenValues& values);

// The UI description with every x, y, width-request and height-request property scaled
// (cut toward zero); everything else unchanged. Throws std::runtime_error on malformed XML.
std::string rescaleUiDescription(const std::string& xml, double widthGain, double heightGain);
