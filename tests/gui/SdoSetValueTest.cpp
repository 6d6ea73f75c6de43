// The value entry dialog on its own: what it shows for a value, a width and enumeration
// texts, how its two entries follow each other, and what each way out returns.
#include "CsdoSetDlg.h"
#include "GuiTest.h"

#include <tuple>

namespace {

using Result = std::tuple<int, int64_t, int>;

// Fixture that runs the value entry dialog directly with a value, a size and enumeration texts. It
// acts from inside the modal loop and returns what run() gives as (response, value, width).
class SdoSetValueTest : public AppTest {
protected:
    CsdoSetDlg& dialog() { return *main()._SdoSetDlg; }
    Gtk::Entry& decimal() { return *widget<Gtk::Entry>("IDC_Sdo_S_EDIT_Dec"); }
    Gtk::Entry& hexadecimal() { return *widget<Gtk::Entry>("IDC_Sdo_S_EDIT_Hex"); }
    Gtk::ComboBoxText& enums() { return *widget<Gtk::ComboBoxText>("IDC_Sdo_S_COMBO_SS_ENUM"); }
    bool radioActive(const char* id) { return widget<Gtk::RadioButton>(id)->get_active(); }

    // Runs the dialog over the main window and acts inside it; fails the test when the dialog
    // never ran.
    Result runWith(int64_t value, int size, const std::vector<std::string>& texts, std::function<void()> inside)
    {
        // The action fires while run() blocks in its modal loop, so the checks and clicks inside
        // see the open dialog.
        ModalAction action("Set Value", [&](Gtk::Window&) {
            EXPECT_TRUE(dialog().isOpen());
            inside();
        });
        // run() returns only after the dialog is closed by a button, a cancel or a delete event.
        const Result result = dialog().run(main().mainDialog(), value, size, texts);
        EXPECT_TRUE(action.done()) << "the dialog did not run";
        EXPECT_FALSE(dialog().isOpen());
        EXPECT_FALSE(widget<Gtk::Dialog>("IDD_Sdo_SetValue_DIALOG")->get_visible());
        return result;
    }

    // Keyboard focus to the entry, as the Tab key gives it. Without a window manager the
    // dialog has no focus of its own, and a widget would see no focus change.
    void tabInto(Gtk::Entry& entry)
    {
        auto* window = widget<Gtk::Dialog>("IDD_Sdo_SetValue_DIALOG");
        // The event gets its own reference to the GdkWindow because gdk_event_free drops the
        // window reference held by the event.
        GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
        event->focus_change.in = TRUE;
        event->focus_change.window = static_cast<GdkWindow*>(g_object_ref(window->get_window()->gobj()));
        // Marking the dialog as focused first is what lets grab_focus make the entry actually hold
        // focus.
        gtk_widget_send_focus_change(GTK_WIDGET(window->gobj()), event);
        gdk_event_free(event);
        entry.grab_focus();
        ASSERT_TRUE(entry.has_focus());
    }

    // A mouse button released inside the entry, as a click into it gives.
    void clickInto(Gtk::Entry& entry) { releaseMouseButton(entry, entry.get_window(), 1); }
};

TEST_F(SdoSetValueTest, OpensWithTheValueInBothEntriesAndItsWidth)
{
    const Result result = runWith(-2, 2, {}, [&] {
        EXPECT_EQ(decimal().get_text(), "-2");
        // -2 in two bytes is 0xFFFE, so the hexadecimal entry shows the value cut to the given
        // width.
        EXPECT_EQ(hexadecimal().get_text(), "FFFE");
        EXPECT_TRUE(radioActive("IDC_Sdo_S_RADIO16"));
        EXPECT_EQ(enums().get_model()->children().size(), 0u);
        click("IDC_Sdo_S_OK");
    });
    // Response 0 stands for OK; the width returned is the size passed in, 2.
    EXPECT_EQ(result, Result(0, -2, 2));
    EXPECT_EQ(widget<Gtk::Dialog>("IDD_Sdo_SetValue_DIALOG")->get_title(), "Set Value");
}

TEST_F(SdoSetValueTest, SizesWithoutARadioButtonLeaveTheGroupAsItWas)
{
    // The size 1 run makes RADIO8 active, and the runs with sizes 3, 0 and 8 find it still active.
    EXPECT_EQ(runWith(5, 1, {}, [] { click("IDC_Sdo_S_OK"); }), Result(0, 5, 1));
    for (int size : {3, 0, 8}) {
        SCOPED_TRACE(size);
        const Result result = runWith(-1, size, {}, [&] {
            EXPECT_TRUE(radioActive("IDC_Sdo_S_RADIO8"));
            // Size 0 leaves the length to the slave: the hexadecimal shows the value's 32 bits.
            EXPECT_EQ(hexadecimal().get_text(), std::string(size == 0 ? 8 : 2 * size, 'F'));
            click("IDC_Sdo_S_OK");
        });
        EXPECT_EQ(result, Result(0, -1, size)) << "the width stays the size given";
    }
}

TEST_F(SdoSetValueTest, WidthComesFromTheRadioLabelAndTheHexFollowsAtTheNextChange)
{
    const struct {
        const char* radio;
        int width;
        const char* hex;
    } cases[] = {{"IDC_Sdo_S_RADIO1", 1, "2C"},
                 {"IDC_Sdo_S_RADIO8", 1, "2C"},
                 {"IDC_Sdo_S_RADIO16", 2, "12C"},
                 {"IDC_Sdo_S_RADIO32", 4, "12C"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        const Result result = runWith(-1, 2, {}, [&] {
            widget<Gtk::RadioButton>(c.radio)->set_active(true);
            EXPECT_EQ(hexadecimal().get_text(), "FFFF") << "not recomputed by the width";
            decimal().set_text("300");
            EXPECT_EQ(hexadecimal().get_text(), c.hex);
            click("IDC_Sdo_S_OK");
        });
        EXPECT_EQ(result, Result(0, 300, c.width));
    }
}

TEST_F(SdoSetValueTest, ClickingIntoTheHexEntryLetsItDriveTheDecimal)
{
    const Result result = runWith(0, 2, {}, [&] {
        // Clicking into the hexadecimal entry is what lets its edits rewrite the decimal one.
        clickInto(hexadecimal());
        hexadecimal().set_text("7F");
        EXPECT_EQ(decimal().get_text(), "127");
        hexadecimal().set_text("FFFE");
        // FFFE in two bytes reads as 65534, not -2.
        EXPECT_EQ(decimal().get_text(), "65534") << "read unsigned";
        // Clicking back into the decimal entry puts it in charge again, so -3 becomes FFFD.
        clickInto(decimal());
        decimal().set_text("-3");
        EXPECT_EQ(hexadecimal().get_text(), "FFFD");
        click("IDC_Sdo_S_OK");
    });
    EXPECT_EQ(result, Result(0, -3, 2));
}

TEST_F(SdoSetValueTest, ReachingTheHexEntryByKeyboardLeavesTheDecimalInCharge)
{
    const Result result = runWith(12, 2, {}, [&] {
        tabInto(hexadecimal());
        hexadecimal().set_text("7F");
        // Focus reached by keyboard does not hand over control, so the decimal keeps 12.
        EXPECT_EQ(decimal().get_text(), "12");
        click("IDC_Sdo_S_OK");
    });
    EXPECT_EQ(result, Result(0, 12, 2));
    EXPECT_EQ(dialog().key, "Dec");
}

TEST_F(SdoSetValueTest, EveryRunStartsWithTheDecimalInCharge)
{
    runWith(0, 2, {}, [&] {
        clickInto(hexadecimal());
        click("IDC_Sdo_S_CANCEL");
    });
    // The previous run ended with the hexadecimal entry in charge; here its edit leaves the
    // decimal at 0.
    runWith(0, 2, {}, [&] {
        hexadecimal().set_text("10");
        EXPECT_EQ(decimal().get_text(), "0");
        click("IDC_Sdo_S_CANCEL");
    });
}

TEST_F(SdoSetValueTest, UnreadableDecimalCountsAsZero)
{
    const Result result = runWith(9, 4, {}, [&] {
        decimal().set_text("twelve");
        // Unreadable text is taken as 0, and the hexadecimal entry follows it.
        EXPECT_EQ(hexadecimal().get_text(), "0");
        click("IDC_Sdo_S_OK");
    });
    EXPECT_EQ(result, Result(0, 0, 4));
    EXPECT_EQ(runWith(0, 4, {},
                      [&] {
                          decimal().set_text("0x1F");
                          click("IDC_Sdo_S_OK");
                      }),
              Result(0, 31, 4))
        << "OK reads a 0x text as hexadecimal";
}

TEST_F(SdoSetValueTest, EnumerationTextsAreListedWithTheValuesOwnActive)
{
    // Two texts share value 3, one written in hex, so the dialog must pick between them.
    const std::vector<std::string> texts = {"0:\"Off\"", "3:\"Three\"", "0x3:\"Also three\"", "5:\"Five\""};
    const Result result = runWith(3, 1, texts, [&] {
        EXPECT_EQ(enums().get_model()->children().size(), texts.size());
        EXPECT_EQ(enums().get_active_text(), "0x3:\"Also three\"") << "the last text of the value";
        // Index 3 is "5:\"Five\"", so the decimal becomes 5.
        enums().set_active(3);
        EXPECT_EQ(decimal().get_text(), "5");
        clickInto(hexadecimal());
        // Index 1 is "3:\"Three\"", which sets both entries to 3.
        enums().set_active(1);
        EXPECT_EQ(dialog().key, "Dec") << "choosing a text puts the decimal in charge";
        EXPECT_EQ(decimal().get_text(), "3");
        EXPECT_EQ(hexadecimal().get_text(), "3");
        click("IDC_Sdo_S_OK");
    });
    EXPECT_EQ(result, Result(0, 3, 1));

    runWith(7, 1, texts, [&] {
        // Value 7 matches no text, so no row of the combo is active.
        EXPECT_EQ(enums().get_active_row_number(), -1) << "no text of the value";
        EXPECT_EQ(decimal().get_text(), "7");
        click("IDC_Sdo_S_CANCEL");
    });
    runWith(7, 1, {}, [&] {
        EXPECT_EQ(enums().get_model()->children().size(), 0u) << "the last run's texts are gone";
        click("IDC_Sdo_S_CANCEL");
    });
}

TEST_F(SdoSetValueTest, EachWayOutAndWhatItReturns)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        int response;
        int64_t value;
        int width;
    };
    // The cases run in order: the cancel-type cases expect value 1, which the B1 case left behind,
    // not the 77 passed in, while their width stays the size given.
    const Case cases[] = {
        {"B0", [] { click("IDC_Sdo_S_BUTTON_B0"); }, 0, 0, 2},
        {"B1 after radio 32",
         [] {
             widget<Gtk::RadioButton>("IDC_Sdo_S_RADIO32")->set_active(true);
             click("IDC_Sdo_S_BUTTON_B1");
         },
         0, 1, 4},
        {"Cancel keeps the last value", [] { click("IDC_Sdo_S_CANCEL"); }, -1, 1, 2},
        {"cancelled from outside", [this] { dialog().close(); }, -1, 1, 2},
        {"window closed",
         [] {
             // The synthesized delete event carries a referenced dialog window and is delivered
             // the same way a close from the window manager would be.
             GdkEvent* event = gdk_event_new(GDK_DELETE);
             event->any.window = static_cast<GdkWindow*>(
                 g_object_ref(widget<Gtk::Dialog>("IDD_Sdo_SetValue_DIALOG")->get_window()->gobj()));
             gtk_main_do_event(event);
             gdk_event_free(event);
         },
         Gtk::RESPONSE_DELETE_EVENT, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runWith(77, 2, {}, c.act), Result(c.response, c.value, c.width));
    }
}

} // namespace
