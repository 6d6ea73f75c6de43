/*
 * Checks the screen-scaling helpers as one chain over a shared ScreenValues. get_screen_size sums
 * the monitors into a resolution, calResizeGain derives the width and height gains from it,
 * gtk_style turns the width gain into a font rule, and mainWindowPosition places the main window.
 * rescaleUiDescription is checked separately on a small GTK builder description: which numbers it
 * scales, how it rounds and escapes, and that it throws on broken XML.
 */
#include "ScreenScale.h"

#include <gtest/gtest.h>

namespace {

struct ScreenCase {
    const char* name;
    std::vector<MonitorRect> monitors;
    int width, height;
    double gain;
    int fontPx;
    int windowX, windowY;
};

// The expected gains are 1.0 up to 1625 pixels high and 0.04 × height / 65 above that. So 2160
// gives 86.4 / 65 ≈ 1.329 and font 19, which matches 14 × gain rounded. A monitor at negative x
// still adds to a 3840 width.
const ScreenCase kScreens[] = {
    {"one full HD screen", {{0, 0, 1920, 1080}}, 1920, 1080, 1.0, 14, 820, 291},
    {"one 4K screen", {{0, 0, 3840, 2160}}, 3840, 2160, 86.4 / 65, 19, 1733, 604},
    {"two full HD screens side by side", {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}, 3840, 1080, 1.0, 14, 1780, 291},
    {"a screen left of the primary one", {{-1920, 0, 1920, 1080}, {0, 0, 1920, 1080}}, 3840, 1080, 1.0, 14, 1780, 291},
    {"1625 pixels high", {{0, 0, 2000, 1625}}, 2000, 1625, 1.0, 14, 860, 455},
    {"1626 pixels high", {{0, 0, 2000, 1626}}, 2000, 1626, 0.04 * 1626 / 65, 14, 859, 455},
    {"smaller than the main window", {{0, 0, 200, 100}}, 200, 100, 1.0, 14, 0, 0},
};

TEST(ScreenScale, SizesGainsFontAndMainWindowPlace)
{
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.name);
        ScreenValues values;
        get_screen_size(c.monitors, values);
        EXPECT_EQ(values.resolusion_width, c.width);
        EXPECT_EQ(values.resolusion_height, c.height);
        calResizeGain(values);
        EXPECT_NEAR(values.widthGain, c.gain, 1e-9);
        EXPECT_NEAR(values.heightGain, c.gain, 1e-9);
        EXPECT_EQ(gtk_style(values.widthGain), "* {font-size:" + std::to_string(c.fontPx) + "px;}");
        const WindowPosition place = mainWindowPosition(values);
        EXPECT_EQ(place.x, c.windowX);
        EXPECT_EQ(place.y, c.windowY);
    }
}

TEST(ScreenScale, NoMonitorKeepsTheInitialSize)
{
    ScreenValues values;
    // With no monitors the values keep 1920 by 1080, so ScreenValues must start at that size.
    get_screen_size({}, values);
    EXPECT_EQ(values.resolusion_width, 1920);
    EXPECT_EQ(values.resolusion_height, 1080);
}

// One button whose label holds a non-ASCII minus sign and whose y is negative, and one label with
// a blank text and a non-numeric width.
const char* const kUi = R"(<?xml version="1.0" encoding="UTF-8"?>
<interface>
  <object class="GtkWindow" id="IDD_DAQ_DIALOG">
    <child>
      <object class="GtkFixed">
        <child>
          <object class="GtkButton" id="IDC_DAQ_Connect">
            <property name="label">Jog −</property>
            <property name="width-request">100</property>
            <property name="height-request">30</property>
          </object>
          <packing>
            <property name="x">100</property>
            <property name="y">-7</property>
          </packing>
        </child>
        <child>
          <object class="GtkLabel">
            <property name="label"> </property>
            <property name="width-request">wide</property>
          </object>
        </child>
      </object>
    </child>
  </object>
</interface>)";

// At gain ≈ 1.329: x 100 → 132.9 → 132, y −7 → −9.3 → −9 and height 30 → 39.9 → 39, so values are
// cut toward zero. Labels change only by escaping, and the XML declaration is dropped.
TEST(ScreenScale, RescalesPositionsAndSizesOnly)
{
    const double gain = 86.4 / 65;
    const std::string scaled = rescaleUiDescription(kUi, gain, gain);
    EXPECT_NE(scaled.find(R"(<property name="x">132</property>)"), std::string::npos) << scaled;
    EXPECT_NE(scaled.find(R"(<property name="y">-9</property>)"), std::string::npos) << "cut toward zero";
    EXPECT_NE(scaled.find(R"(<property name="width-request">132</property>)"), std::string::npos);
    EXPECT_NE(scaled.find(R"(<property name="height-request">39</property>)"), std::string::npos);
    EXPECT_NE(scaled.find(R"(<property name="width-request">0</property>)"), std::string::npos) << "non-numeric is 0";
    EXPECT_NE(scaled.find(R"(<property name="label"> </property>)"), std::string::npos) << "a blank label survives";
    EXPECT_NE(scaled.find(R"(<property name="label">Jog &#8722;</property>)"), std::string::npos);
    EXPECT_EQ(scaled.find("<?xml"), std::string::npos);
}

// Rescaling the output again at gain 1 must give the same text, so the output format is stable
// under a second pass.
TEST(ScreenScale, GainOneKeepsTheDescription)
{
    const std::string once = rescaleUiDescription(kUi, 1.0, 1.0);
    EXPECT_EQ(rescaleUiDescription(once, 1.0, 1.0), once);
    EXPECT_NE(once.find(R"(<property name="x">100</property>)"), std::string::npos);
}

TEST(ScreenScale, MalformedDescriptionIsRefused)
{
    EXPECT_THROW(rescaleUiDescription("<interface><object>", 1.0, 1.0), std::runtime_error);
}

} // namespace
