#include "CSdoTreeDlg.h"

#include "CsdoSetDlg.h"
#include "LibrarySdoAccess.h"
#include "MessageBox.h"
#include "SdoValueText.h"
#include "TamselKordaxLib.h"

#include <algorithm>

namespace {

enum Column { colIndex = 0, colName, colFlags, colCurrent, colDefault, colType, colSize, kColumnCount };

// Every column has a fixed width, so that the view takes every row to be as high as the
// first: a view that measures each row itself spends seconds on a large model after it has
// drawn, and its measuring grows with the rows.
struct ColumnSpec {
    const char* heading;
    int width;          // resizable at this width; 0: as wide as the widest text
    const char* widest; // for width 0: the widest text the column shows
};

const ColumnSpec kColumns[kColumnCount] = {
    {"Index", 0, "FFFF:FF"},  {"Name", 200, ""},  {"Flags", 0, "RW"}, {"Current Value", 200, ""},
    {"Default Value", 200, ""}, {"Type", 100, ""}, {"Size", 0, "65535"},
};

// Room for the header button's frame and the cell's padding beside the text.
constexpr int kTextMargin = 16;

int textWidth(Gtk::Widget& widget, const char* text)
{
    int width = 0, height = 0;
    widget.create_pango_layout(text)->get_pixel_size(width, height);
    return width;
}

// The first column also holds the expander arrows: an object's row is indented by one, a
// sub-object's by two.
int expanderRoom(Gtk::TreeView& view)
{
    constexpr int kPaddingAroundArrow = 4; // GTK's own
    int arrow = 0;
    view.get_style_property("expander-size", arrow);
    return 2 * (arrow + kPaddingAroundArrow);
}

Gtk::TreeViewColumn* makeColumn(Gtk::TreeView& view, const ColumnSpec& spec, int storeColumn)
{
    Gtk::TreeViewColumn* column = textColumn(spec.heading, storeColumn);
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    if (spec.width > 0) {
        column->set_resizable(true);
        column->set_fixed_width(spec.width);
        return column;
    }
    const int text = std::max(textWidth(view, spec.heading), textWidth(view, spec.widest));
    column->set_fixed_width(text + kTextMargin + (storeColumn == colIndex ? expanderRoom(view) : 0));
    return column;
}

Glib::ustring textAt(const Gtk::TreeIter& row, int column)
{
    Glib::ustring text;
    row->get_value(column, text);
    return text;
}

const std::vector<std::string> kNoEnums;
const std::string kNoText;

} // namespace

CSdoTreeDlg::CSdoTreeDlg(Shell& shell, const SdoTreeIds& ids)
    : PollingWindow(shell, ids.window, ids.title), messageTitle_(ids.messageTitle),
      view_(fetchWidget<Gtk::TreeView>(shell.ui(), ids.view)),
      store_(fetchObject<Gtk::TreeStore>(shell.ui(), ids.store))
{
    view_->signal_row_activated().connect(sigc::mem_fun(*this, &CSdoTreeDlg::on_tree_DBclick));
    // Before the view's own handler, which may end the emission.
    view_->signal_button_release_event().connect(sigc::mem_fun(*this, &CSdoTreeDlg::on_tree_Rclick), false);
}

void CSdoTreeDlg::run()
{
    present(shell_.mainDialog());
    initTree();
    setTimer(-1);
    if (viewSdo() != -1) setTimer(0);
    runing = 1;
}

void CSdoTreeDlg::setTimer(int state)
{
    if (state == -1)
        stopPolling();
    else
        startPolling();
}

void CSdoTreeDlg::initTree()
{
    view_->remove_all_columns();
    refillDetached(*view_, store_, [] {});
    for (int column = 0; column < kColumnCount; ++column)
        view_->append_column(*makeColumn(*view_, kColumns[column], column));
    view_->set_fixed_height_mode(true);
}

bool CSdoTreeDlg::showsObject(const DictionaryObject&) const { return true; }

int CSdoTreeDlg::viewSdo()
{
    UpdateList.clear();
    SdoEnumList.clear();
    EnumList.clear();
    DictionaryLoad load = loadDictionary(shell_.SelSlvProduct);
    refillDetached(*view_, store_, [&] {
        if (load.status == DictionaryLoad::Loaded) fill(load.objects);
    });
    if (load.status == DictionaryLoad::Loaded) return 0;
    showError(shell_, &window(), messageTitle_, loadFailureText(load));
    return -1;
}

void CSdoTreeDlg::fill(std::vector<DictionaryObject>& objects)
{
    std::vector<const DictionaryObject*> shown;
    for (DictionaryObject& object : objects) {
        if (!showsObject(object)) continue;
        shown.push_back(&object);
        registerEnums(object.entry);
        for (DictionaryEntry& sub : object.subObjects) registerEnums(sub);
    }
    // From the last row to the first, each in front of the others: the store finds a row's
    // place and position at the front at once, at the end only by walking every row before
    // it, which made the opening grow with the square of the rows.
    for (auto object = shown.rbegin(); object != shown.rend(); ++object) {
        GtkTreeIter parent = prependRow((*object)->entry, initialCurrentValue((*object)->entry), nullptr);
        const std::vector<DictionaryEntry>& subs = (*object)->subObjects;
        for (auto sub = subs.rbegin(); sub != subs.rend(); ++sub) prependRow(*sub, kNoText, &parent);
    }
}

void CSdoTreeDlg::registerEnums(DictionaryEntry& entry)
{
    SdoEnumList.push_back(entry.index);
    EnumList.push_back(std::move(entry.enums));
}

GtkTreeIter CSdoTreeDlg::prependRow(const DictionaryEntry& entry, const std::string& current, GtkTreeIter* parent)
{
    const std::string* texts[kColumnCount] = {&entry.index,        &entry.name, &entry.access, &current,
                                              &entry.defaultValue, &entry.type, &entry.bitSize};
    int columns[kColumnCount];
    GValue values[kColumnCount] = {};
    for (int column = 0; column < kColumnCount; ++column) {
        columns[column] = column;
        g_value_init(&values[column], G_TYPE_STRING);
        g_value_set_static_string(&values[column], texts[column]->c_str());
    }
    // One call for all columns: the store copies the texts and signals the row once.
    GtkTreeIter added;
    gtk_tree_store_insert_with_valuesv(store_->gobj(), &added, parent, 0, columns, values, kColumnCount);
    for (GValue& value : values) g_value_unset(&value);
    return added;
}

SdoRow CSdoTreeDlg::rowAt(const Gtk::TreeIter& row) const
{
    return SdoRow{textAt(row, colIndex),   textAt(row, colName), textAt(row, colFlags), textAt(row, colCurrent),
                  textAt(row, colDefault), textAt(row, colType), textAt(row, colSize)};
}

const std::vector<std::string>* CSdoTreeDlg::enumsOf(const std::string& indexText) const
{
    for (size_t i = 0; i < SdoEnumList.size(); ++i)
        if (SdoEnumList[i] == indexText) return &EnumList[i];
    return nullptr;
}

bool CSdoTreeDlg::OnTimer()
{
    if (UpdateList.empty()) {
        buildUpdateList();
        return true;
    }
    while (!UpdateList.empty()) {
        const Gtk::TreePath row = UpdateList.front();
        UpdateList.pop_front();
        if (readSdo(row).first == 0) break;
    }
    return true;
}

void CSdoTreeDlg::buildUpdateList()
{
    if (store_->children().empty()) return;
    Gtk::TreePath first, last;
    if (!view_->get_visible_range(first, last)) return;
    for (int top = first.front(); top <= last.front(); ++top) {
        Gtk::TreePath object;
        object.push_back(top);
        const Gtk::TreeIter row = store_->get_iter(object);
        if (!row) return;
        if (!view_->row_expanded(object)) {
            UpdateList.push_back(object);
            continue;
        }
        const int begin = top == first.front() && first.size() > 1 ? first[1] : 0;
        const int end = top == last.front() && last.size() > 1 ? last[1] : static_cast<int>(row->children().size()) - 1;
        for (int child = begin; child <= end; ++child) {
            Gtk::TreePath member = object;
            member.push_back(child);
            UpdateList.push_back(member);
        }
    }
}

std::pair<int, int64_t> CSdoTreeDlg::readSdo(const Gtk::TreePath& path, int RW)
{
    const Gtk::TreeIter iter = store_->get_iter(path);
    if (!iter) return {-1, 0};
    const SdoRow row = rowAt(iter);
    if (!(RW == 1 ? isWritable(row) : isReadable(row))) return {-1, 0};

    const SdoAddress address = addressOf(row.index);
    const int size = sizeInBytes(row.size);
    uint32_t data = 0;
    LibrarySdoAccess sdo(shell_.lib(), shell_.SelSlvNo);
    if (sdo.read(address.index, address.subindex, static_cast<uint16_t>(size), data) != 0) return {0, 0};
    const auto shown = shownValue(data, row.type, size, enumsOf(row.index));
    // An unchanged text is not set again: each change redraws the row, and most polls change nothing.
    if (shown && *shown != row.current) iter->set_value(colCurrent, Glib::ustring(*shown));
    return {0, valueOfBuffer(data, row.type)};
}

std::optional<int16_t> CSdoTreeDlg::setSdo(const Gtk::TreePath& path, int64_t value)
{
    const Gtk::TreeIter iter = store_->get_iter(path);
    if (!iter) return std::nullopt;
    const SdoRow row = rowAt(iter);
    const std::vector<std::string>* enums = enumsOf(row.index);
    auto& valueDialog = dynamic_cast<CsdoSetDlg&>(shell_.dialog(DialogId::SdoSet));
    const auto [response, newValue, width] =
        valueDialog.run(&window(), value, sizeInBytes(row.size), enums ? *enums : kNoEnums);
    if (response != 0) return std::nullopt;
    const SdoAddress address = addressOf(row.index);
    LibrarySdoAccess sdo(shell_.lib(), shell_.SelSlvNo);
    return sdo.write(address.index, address.subindex, static_cast<uint16_t>(width), static_cast<uint32_t>(newValue));
}

void CSdoTreeDlg::editSelectedRow()
{
    const Gtk::TreeIter selected = view_->get_selection()->get_selected();
    if (!selected) return;
    const Gtk::TreePath row = store_->get_path(selected);
    const auto [status, value] = readSdo(row, 1);
    if (status == -1) return;
    setSdo(row, value);
    // Whatever the user chose, the row shows what the slave holds now.
    readSdo(row);
}

void CSdoTreeDlg::on_tree_DBclick(const Gtk::TreePath&, Gtk::TreeViewColumn*) { editSelectedRow(); }

bool CSdoTreeDlg::on_tree_Rclick(GdkEventButton* event)
{
    if (event && event->button == 3) editSelectedRow();
    return false;
}
