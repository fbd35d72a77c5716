// The list page of the main window: the resource list (created first, so that it lies under the buttons and
// labels), the category loads into it from the three category buttons, and the opening of a resource by a
// double-click on its row.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "app/AddressOpener.h"
#include "app/AppState.h"
#include "app/BackgroundWork.h"
#include "app/CategoryLoader.h"

namespace qingli {

// Switches between the two pages below the navigation row. true: the list page (the resource list shown; the
// personal page's buttons 6 and 7 and labels 2 to 4 hidden); false: the resource list hidden, as the personal
// page shows its own elements.
void ShowListPage(AppState& state, bool show);

class ListPage {
 public:
  // `showListPage(true)` switches to the list page; `showMessage` shows a GBK text in the framework's message box
  // over the main window (title "提示", the information icon).
  ListPage(AppState& state, std::function<void(bool)> showListPage, AddressOpener opener,
           std::function<void(const std::string&)> showMessage);
  ListPage(const ListPage&) = delete;
  ListPage& operator=(const ListPage&) = delete;

  // The list at 15, 150, 465 x 255 with its five columns and the double-click handler.
  void CreateList();
  // Buttons 2, 3 and 4 load 编程源码, 软件辅助 and 活动线报.
  void BindCategoryButtons();
  // The first load, of 编程源码 (UTF-8 table name), off the UI thread, as every load is.
  void StartFirstLoad(std::string_view table = kCategoryTables[0]);
  // LoadCategory: the list page shown; once the category's rows (UTF-8 table name) have come, the list cleared and
  // filled with them (left empty when the load failed). Returns at once.
  void LoadCategory(std::string_view table);
  // OpenResource of a row double-clicked, off the UI thread; its message shows afterwards.
  void OpenRow(int row);
  // UI thread: returns once no load and no opening runs, handling messages meanwhile.
  void Wait();

 private:
  void Present(std::optional<CategoryRows> rows);

  AppState& state_;
  std::function<void(bool)> showListPage_;
  AddressOpener opener_;
  std::function<void(const std::string&)> showMessage_;
  CategoryLoader loader_;
  BackgroundWork opening_{nullptr,
                          BackgroundWork::Cursor::kBusy};  // last: it waits for a running opening before the rest goes
};

}  // namespace qingli
