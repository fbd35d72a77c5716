#include "app/ListPage.h"

#include <QRect>

#include <iterator>

#include "app/PageLook.h"
#include "app/ResourceOpening.h"
#include "common/Gbk.h"
#include "ui/elements/list/List.h"
#include "ui/platform/MessageLoop.h"

namespace qingli {

using namespace ui;

namespace {

constexpr std::uint32_t kSelectedTextColour = 0xFEFF0000;  // red: colour reference 255 with alpha 255
constexpr std::uint32_t kRowTextColour = 0xFE333333;       // dark grey: red, green and blue 51, no alpha
constexpr int kListAlpha = 230;
// The list's place in the main window: left, top, width, height.
constexpr QRect kListPlace(15, 150, 465, 255);

struct Column {
  const char* header;
  int width;
};
// The address column has no width: it holds each row's address for the opening.
const Column kColumns[] = {{"发布者ID", 100}, {"标题", 130}, {"更新时间", 70}, {"说明", 350}, {"地址", 0}};

}  // namespace

void ShowListPage(AppState& state, bool show) {
  state.list.Visible(show);
  if (!show) return;
  state.Button(6).Visible(false);
  state.Button(7).Visible(false);
  for (int slot : {2, 3, 4}) state.Label(slot).Visible(false);
}

ListPage::ListPage(AppState& state, std::function<void(bool)> showListPage, AddressOpener opener,
                   std::function<void(const std::string&)> showMessage)
    : state_(state),
      showListPage_(std::move(showListPage)),
      opener_(std::move(opener)),
      showMessage_(std::move(showMessage)),
      loader_(state.mainConnection) {}

void ListPage::CreateList() {
  ListOptions options;
  options.viewMode = 0;
  options.gridLines = kGridHorizontal;
  options.selectedTextColor = kSelectedTextColour;
  options.fontName = Gbk(kPageFont);
  List& list = state_.list;
  list.Create(state_.mainWindow, kListPlace.x(), kListPlace.y(), kListPlace.width(), kListPlace.height(), options);
  list.Alpha(kListAlpha);
  for (const Column& column : kColumns) list.AddColumn(0, Gbk(column.header), column.width);
  list.OnRowDoubleClick([this](ElementHandle, ElementHandle, int row) { OpenRow(row); });
}

void ListPage::BindCategoryButtons() {
  for (int i = 0; i < 3; ++i) {
    const std::string_view table = kCategoryTables[i];
    state_.Button(2 + i).OnClick([this, table] { LoadCategory(table); });
  }
}

void ListPage::StartFirstLoad(std::string_view table) {
  loader_.Load(Gbk(table), [this](auto rows) { Present(std::move(rows)); });
}

void ListPage::LoadCategory(std::string_view table) {
  if (showListPage_) showListPage_(true);
  StartFirstLoad(table);
}

void ListPage::Wait() {
  loader_.Wait();
  opening_.Wait();
}

void ListPage::Present(std::optional<CategoryRows> rows) {
  List& list = state_.list;
  // Drawn once, rows and bars as they end up: not once cleared and again filled.
  list.DisableRedraw();
  list.Clear();
  if (rows) {
    const List::NewRow row{.textColor = kRowTextColour};
    for (std::string& cells : *rows) list.AddRow(row, std::move(cells));
  }
  list.EnableRedraw();
  list.Refresh();
}

void ListPage::OpenRow(int row) {
  List& list = state_.list;
  std::optional<ResourceCells> cells;
  if (list.IsValidIndex(row)) {
    cells.emplace();
    for (int column = 1; column <= static_cast<int>(std::size(kColumns)); ++column) {
      (*cells)[static_cast<std::size_t>(column - 1)] = list.GetCellText(row, column);
    }
  }
  // A second double-click while an opening runs opens nothing more.
  opening_.Start([this, cells = std::move(cells), profile = state_.profile, account = state_.currentAccount] {
    // The address opens on the UI thread, between the balance's check and the charge.
    const AddressOpener opener = [this](const std::string& address) {
      return platform::OnUiThread([&] { return opener_(address); });
    };
    OpeningOutcome outcome;
    {
      const GuardedConnection::Hold connection = state_.mainConnection.Take();
      outcome = OpenResource(*connection, profile, cells, account, opener);
    }
    return BackgroundWork::Finish([this, outcome] {
      const std::string message = OpeningMessage(outcome);
      if (!message.empty() && showMessage_) showMessage_(message);
    });
  });
}

}  // namespace qingli
