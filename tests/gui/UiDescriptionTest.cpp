// The UI description serves people who use a screen reader: every control has a name.
#include "GuiTest.h"

#include <atk/atk.h>

namespace {

using UiDescriptionTest = AppTest;

bool needsAName(Gtk::Widget* widget)
{
    return dynamic_cast<Gtk::Button*>(widget) || dynamic_cast<Gtk::Entry*>(widget) ||
           dynamic_cast<Gtk::ComboBox*>(widget) || dynamic_cast<Gtk::TreeView*>(widget) ||
           dynamic_cast<Gtk::ProgressBar*>(widget);
}

TEST_F(UiDescriptionTest, EveryControlHasAnAccessibleName)
{
    int checked = 0;
    for (const auto& object : builder->get_objects()) {
        auto* widget = dynamic_cast<Gtk::Widget*>(object.get());
        if (!widget || !needsAName(widget)) continue;
        // An entry inside a combo box is named by its combo box.
        if (dynamic_cast<Gtk::ComboBox*>(widget->get_parent())) continue;
        ++checked;
        const char* name = atk_object_get_name(gtk_widget_get_accessible(widget->gobj()));
        EXPECT_TRUE(name && *name) << "no accessible name: " << gtk_buildable_get_name(GTK_BUILDABLE(widget->gobj()));
    }
    EXPECT_GE(checked, 80) << "the windows hold about eighty controls";
}

} // namespace
