/*
 * Pure computations behind screen scaling, used in sequence at start-up. get_screen_size gives the
 * bounding box of the monitors, and calResizeGain turns its height into the main window's scaled
 * size and two gains. Those values then drive the font CSS, the main window's position and the
 * rewrite of geometry properties in the UI description.
 */
#include "ScreenScale.h"

#include "NumberText.h"
#include "XmlText.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

void get_screen_size(const std::vector<MonitorRect>& monitors, ScreenValues& values)
{
    if (monitors.empty()) return;
    // For example, monitors (0,0,1920,1080) and (1920,0,1280,1024) together span 3200 x 1080.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const MonitorRect& m : monitors) {
        left = std::min(left, m.x);
        top = std::min(top, m.y);
        right = std::max(right, m.x + m.width);
        bottom = std::max(bottom, m.y + m.height);
    }
    values.resolusion_width = right - left;
    values.resolusion_height = bottom - top;
}

void calResizeGain(ScreenValues& values)
{
    const double aspect = ScreenValues::mainWindow_w / ScreenValues::mainWindow_h;
    // 4 % of the screen height sets the height and the width keeps the 280:65 ratio, so both gains
    // come out equal. At 2160 px the size is 86.4 x 372.2 with gains of 1.329; at 1080 px, 43.2 is
    // below 65, so the base size and gains of 1.0 apply.
    values.resize_h = values.resolusion_height * 0.04;
    values.resize_w = values.resize_h * aspect;
    if (values.resize_h < ScreenValues::mainWindow_h) {
        values.resize_h = ScreenValues::mainWindow_h;
        values.resize_w = ScreenValues::mainWindow_h * aspect;
    }
    values.widthGain = values.resize_w / ScreenValues::mainWindow_w;
    values.heightGain = values.resize_h / ScreenValues::mainWindow_h;
}

std::string gtk_style(double widthGain)
{
    const int size = static_cast<int>(14 * widthGain + 0.5);
    return "* {font-size:" + std::to_string(size) + "px;}";
}

WindowPosition mainWindowPosition(const ScreenValues& values)
{
    // For example, 1920 x 1080 with 280 x 65 gives x = 960 - 140 = 820 and y = 324 - 32.5 = 291.5,
    // which the cast makes 291.
    const double x = values.resolusion_width / 2.0 - values.resize_w / 2.0;
    const double y = 0.3 * values.resolusion_height - values.resize_h / 2.0;
    return {x <= 0 ? 0 : static_cast<int>(x), y <= 0 ? 0 : static_cast<int>(y)};
}

namespace {

void scaleProperties(pugi::xml_document& doc, const char* name, double gain)
{
    const std::string query = std::string("//property[@name='") + name + "']";
    for (const pugi::xpath_node& hit : doc.select_nodes(query.c_str())) {
        pugi::xml_node property = hit.node();
        // Truncation is toward zero: 13 at gain 1.329 becomes 17, and -5 at gain 1.5 becomes -7.
        const double scaled = std::trunc(static_cast<double>(int_(property.text().get())) * gain);
        property.text().set(std::to_string(static_cast<long long>(scaled)).c_str());
    }
}

} // namespace

std::string rescaleUiDescription(const std::string& xml, double widthGain, double heightGain)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) throw std::runtime_error(std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset));
    scaleProperties(doc, "x", widthGain);
    scaleProperties(doc, "y", heightGain);
    scaleProperties(doc, "width-request", widthGain);
    scaleProperties(doc, "height-request", heightGain);
    return xmlToAsciiText(doc);
}
