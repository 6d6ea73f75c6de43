// What the motion panel decides without a window: the texts it shows, when an LED image
// is loaded, what the selectors offer, and the numbers its commands send.
#include "AxisStateText.h"
#include "DiLeds.h"
#include "MotionArguments.h"
#include "SelectorItems.h"
#include "StSlaveIdentify.h"

#include <gtest/gtest.h>

namespace {

// Codes 0 to 6 have names; anything else is printed as a signed number, so the byte 200 appears as
// -56.
TEST(AxisStateText, NamesTheSevenStatesAndShowsOtherCodesInSignedDecimal)
{
    const struct {
        int8_t code;
        const char* text;
    } cases[] = {
        {0, "Disabled"},   {1, "StandStill"}, {2, "ErrorStop"},  {3, "Stopping"},
        {4, "Homing"},     {5, "DiscMotion"}, {6, "ContMotion"}, {7, "7"},
        {-1, "-1"},        {int8_t(200), "-56"}, {127, "127"},
    };
    // The int cast makes the failure message print the code as a number rather than as a
    // character.
    for (const auto& c : cases) EXPECT_EQ(axisStateText(c.code), c.text) << int(c.code);
}

// Turns a braced list into the vector type that applyInputWord returns, so results compare with
// one EXPECT_EQ.
std::vector<DiLedIndex> leds(std::initializer_list<DiLedIndex> list) { return list; }

TEST(DiLedCache, EachLedFollowsItsBitAndChangesOnlyOnce)
{
    // applyInputWord updates the cache and returns only the LEDs whose state changed. 0x0021 sets
    // bits 0 and 5 (NOT, Ready). 0xFF94 clears both, and its other bits map to no LED. 0x006B sets
    // bits 0, 1, 3, 5 and 6, lighting all five. 0x0063 then clears only bit 3, Error.
    DiLedStates cache{};
    EXPECT_EQ(applyInputWord(cache, 0x0000), leds({})) << "all off at creation, as the images";
    EXPECT_EQ(applyInputWord(cache, 0x0021), leds({LED_READY, LED_NOT}));
    // DiLedStates lists the LEDs in the order Ready, Busy, Error, NOT, POT.
    EXPECT_EQ(cache, (DiLedStates{1, 0, 0, 1, 0}));
    EXPECT_EQ(applyInputWord(cache, 0x0021), leds({})) << "the same word again changes nothing";
    EXPECT_EQ(applyInputWord(cache, 0xFF94), leds({LED_READY, LED_NOT})) << "bits 2, 4 and 7 to 15 are not shown";
    EXPECT_EQ(applyInputWord(cache, 0x006B), leds({LED_READY, LED_Busy, LED_Error, LED_NOT, LED_POT}))
        << "changes come in the order Ready, Busy, Error, NOT, POT";
    EXPECT_EQ(cache, (DiLedStates{1, 1, 1, 1, 1}));
    EXPECT_EQ(applyInputWord(cache, 0x0063), leds({LED_Error}));
}

TEST(DiLedCache, EachLedHasItsBitAndImage)
{
    const struct {
        DiLedIndex led;
        uint16_t bit;
        const char* image;
    } expected[] = {
        {LED_READY, 1u << 5, "IDC_Motion_Led_Ready"}, {LED_Busy, 1u << 6, "IDC_Motion_Led_Busy"},
        {LED_Error, 1u << 3, "IDC_Motion_Led_Error"}, {LED_NOT, 1u << 0, "IDC_Motion_Led_NOT"},
        {LED_POT, 1u << 1, "IDC_Motion_Led_POT"},
    };
    for (const auto& e : expected) {
        // A fresh cache for each LED, so its single bit turns on that LED alone.
        DiLedStates cache{};
        EXPECT_EQ(applyInputWord(cache, e.bit), leds({e.led})) << e.image;
        EXPECT_STREQ(kDiLeds[e.led].imageId, e.image);
    }
    // 1 maps to the lit image and 0 to the unlit one.
    EXPECT_STREQ(ledImageFile(1), "icon/ledon_.png");
    EXPECT_STREQ(ledImageFile(0), "icon/ledoff_.png");
}

TEST(SelectorItems, AxesAndHomingMethodsPerModel)
{
    // Stepper models offer six methods; servo models offer 1 to 30 without 15 and 16, then 35 and
    // 37, 30 in all.
    const std::vector<std::string> stepper = {"1", "2", "17", "18", "35", "37"};
    std::vector<std::string> servo;
    for (int method = 1; method <= 30; ++method)
        if (method != 15 && method != 16) servo.push_back(std::to_string(method));
    servo.push_back("35");
    servo.push_back("37");
    const std::vector<std::string> fourAxes = {"X", "Y", "Z", "U"};

    const struct {
        uint32_t product;
        std::vector<std::string> axes;
        // A reference to the lists declared above, which outlive the table.
        const std::vector<std::string>& methods;
        size_t preselected;
    } models[] = {
        {kProductQX3110, {"X"}, stepper, 2},
        {kProductQX3140, fourAxes, stepper, 2},
        {kProductQX3145, fourAxes, servo, 14},
        {kProductQX3148, fourAxes, servo, 14},
    };
    for (const auto& m : models) {
        SCOPED_TRACE(modelName(m.product));
        EXPECT_EQ(axisItems(m.product), m.axes);
        EXPECT_EQ(homingMethodItems(m.product), m.methods);
        // Index 2 of the stepper list and index 14 of the servo list both hold "17", so both
        // families preselect the same method.
        EXPECT_EQ(homingMethodItems(m.product).at(m.preselected), kPreselectedHomingMethod);
    }
    EXPECT_EQ(homingMethodItems(kProductQX3145).size(), 30u);
}

TEST(MotionArguments, EntryTextsPassAtTheArgumentsWidth)
{
    const struct {
        const char *position, *velocity;
        int32_t sentPosition;
        uint32_t sentVelocity;
    } cases[] = {
        {"51200", "51200", 51200, 51200},
        {"0x10", "0x100", 16, 256},             // hexadecimal when the text holds 0x
        {"-1", "-1", -1, 4294967295u},          // two's complement of a negative velocity
        {"4294967295", "4294967296", -1, 0},    // low 32 bits only
        {"0x80000000", " 12 ", INT32_MIN, 12},
    };
    for (const auto& c : cases) {
        // Acceleration and deceleration stay fixed, so each case varies only position and
        // velocity; "-512000" as 32 bits is 4294967296 - 512000 = 4294455296.
        const auto move = moveArguments(c.position, c.velocity, "512000", "-512000");
        EXPECT_EQ(move.refusal, "") << c.position;
        EXPECT_EQ(move.values.position, c.sentPosition) << c.position;
        EXPECT_EQ(move.values.velocity, c.sentVelocity) << c.velocity;
        EXPECT_EQ(move.values.acceleration, 512000u);
        EXPECT_EQ(move.values.deceleration, 4294455296u);
    }
}

TEST(MotionArguments, TextThatIsNotANumberRefusesTheCommandNamingTheFirstSuchEntry)
{
    const struct {
        const char* command;
        std::string refusal;
        const char* expected; // the start of the message: the entry and its text
    } cases[] = {
        {"move, typo in the position", moveArguments("12abc", "abc", "1", "1").refusal, "Position \"12abc\" is not"},
        {"move, empty position", moveArguments("", "51200", "1", "1").refusal, "Position \"\" is not"},
        {"move, decimal point", moveArguments("5", "5", "1.5", "1").refusal, "Acceleration \"1.5\" is not"},
        {"move, upper-case prefix", moveArguments("5", "5", "1", "0X10").refusal, "Deceleration \"0X10\" is not"},
        {"jog", jogArguments(JogDirection::Negative, "xyz", "1", "1").refusal, "Velocity \"xyz\" is not"},
        {"jog, bare prefix", jogArguments(JogDirection::Positive, "1", "0x", "1").refusal, "Acceleration \"0x\" is not"},
        {"homing", homeArguments("17", "1", "fast", "1", "1").refusal, "Homing zero speed \"fast\" is not"},
        {"homing, empty", homeArguments("17", "1", "1", "1", "").refusal, "Homing deceleration \"\" is not"},
    };
    // rfind with position 0 tests only for a prefix, so the wording after the entry's name and
    // text may change. In the first case both position and velocity are bad, and only position,
    // the earlier entry, is named.
    for (const auto& c : cases) EXPECT_EQ(c.refusal.rfind(c.expected, 0), 0u) << c.command << ": " << c.refusal;
}

TEST(MotionArguments, JogMinusSendsTheVelocityNegated)
{
    // Negation happens on the parsed 32-bit value: INT32_MIN wraps to itself, and "4294967295",
    // read as -1, becomes 1.
    const struct {
        const char* velocity;
        int32_t plus, minus;
    } cases[] = {
        {"51200", 51200, -51200},
        {"-51200", -51200, 51200},
        {"0x80000000", INT32_MIN, INT32_MIN},
        {"0", 0, 0},
        {"4294967295", -1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jogArguments(JogDirection::Positive, c.velocity, "1", "2").values.velocity, c.plus) << c.velocity;
        EXPECT_EQ(jogArguments(JogDirection::Negative, c.velocity, "1", "2").values.velocity, c.minus) << c.velocity;
    }
    // "0x10" gives 16, and "-2" becomes 4294967294 as an unsigned 32-bit value.
    const JogArguments jog = jogArguments(JogDirection::Negative, "5", "0x10", "-2").values;
    EXPECT_EQ(jog.acceleration, 16u);
    EXPECT_EQ(jog.deceleration, 4294967294u);
}

TEST(MotionArguments, HomingTakesTheMethodTextAndFourSpeeds)
{
    // 0x7D000 is 512000, and "-1" becomes 4294967295.
    const HomeArguments home = homeArguments("17", "51200", "5120", "0x7D000", "-1").values;
    EXPECT_EQ(home.method, 17);
    EXPECT_EQ(home.switchSpeed, 51200u);
    EXPECT_EQ(home.zeroSpeed, 5120u);
    EXPECT_EQ(home.acceleration, 512000u);
    EXPECT_EQ(home.deceleration, 4294967295u);
    // 65553 is 65536 + 17, so only the low 16 bits survive.
    EXPECT_EQ(homeArguments("65553", "1", "1", "1", "1").values.method, 17) << "low 16 bits";
    // An empty method is not refused, unlike an empty speed; it gives method 0.
    const auto noMethod = homeArguments("", "1", "1", "1", "1");
    EXPECT_EQ(noMethod.values.method, 0) << "the method is no entry: no selection reads as int_ reads it";
    EXPECT_EQ(noMethod.refusal, "");
}

} // namespace
