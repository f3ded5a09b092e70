// The bevel button's legacy row list: the rows its legacy menu shows, kept
// as a plain linked list of held strings, and the methods that edit it.
#include <cstddef>
#include <cstdlib>

#include "controls/bevelButton.h"
#include "host/PluginMain.h"
#include "host/PluginValues.h"

namespace vantrel {
namespace {

bool RowInRange(const BevelButtonData* data, int32_t row) {
  return row >= 0 && static_cast<size_t>(row) < ListLength(data->rows);
}

// The link that points at row `index` (or at the end of the list).
MenuRow** RowLink(BevelButtonData* data, size_t index) {
  MenuRow** link = &data->rows;
  while (*link != nullptr && index > 0) {
    link = &(*link)->next;
    --index;
  }
  return link;
}

void FreeRow(MenuRow* row) {
  host::REALUnlockString(row->text);
  std::free(row);
}

// Links a new row in at `link`; a row that cannot be allocated leaves the
// list as it was and takes no hold. Nodes are plain records from malloc:
// nothing here can throw.
void InsertRowAt(MenuRow** link, HostString text, bool isSeparator) {
  auto* row = static_cast<MenuRow*>(std::malloc(sizeof(MenuRow)));
  if (row == nullptr) return;
  *row = MenuRow{*link, text, static_cast<uint8_t>(isSeparator ? 1 : 0)};
  host::REALLockString(text);
  *link = row;
}

}  // namespace

void FreeAllRows(BevelButtonData* data) {
  while (MenuRow* row = data->rows) {
    data->rows = row->next;
    FreeRow(row);
  }
}

void DeleteAllRows(ControlInstance instance) { FreeAllRows(Data(instance)); }

void AddRow(ControlInstance instance, HostString text) {
  BevelButtonData* data = Data(instance);
  InsertRowAt(RowLink(data, ListLength(data->rows)), text, false);
}

void AddSeparator(ControlInstance instance) {
  BevelButtonData* data = Data(instance);
  InsertRowAt(RowLink(data, ListLength(data->rows)), nullptr, true);
}

void RemoveRow(ControlInstance instance, int32_t row) {
  BevelButtonData* data = Data(instance);
  if (!RowInRange(data, row)) return;
  MenuRow** link = RowLink(data, static_cast<size_t>(row));
  MenuRow* removed = *link;
  *link = removed->next;
  FreeRow(removed);
}

void InsertRow(ControlInstance instance, int32_t row, HostString text) {
  BevelButtonData* data = Data(instance);
  size_t index = row <= 0 ? 0 : static_cast<size_t>(row);
  InsertRowAt(RowLink(data, index), text, false);
}

HostString ListRow(ControlInstance instance, int32_t row) {
  BevelButtonData* data = Data(instance);
  if (!RowInRange(data, row)) {
    RaiseOutOfBoundsException();
    return nullptr;
  }
  HostString text = (*RowLink(data, static_cast<size_t>(row)))->text;
  host::REALLockString(text);
  return text;
}

void AssignListRow(ControlInstance instance, int32_t row, HostString text) {
  BevelButtonData* data = Data(instance);
  if (!RowInRange(data, row)) {
    RaiseOutOfBoundsException();
    return;
  }
  ReplaceHeldString((*RowLink(data, static_cast<size_t>(row)))->text, text);
}

}  // namespace vantrel
