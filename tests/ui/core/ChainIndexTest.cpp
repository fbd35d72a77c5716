// The host's index of its chains on its own: every element whose bounds meet a rectangle is among those it
// finds near it, wherever the element lies and however large it is.
#include "ui/core/ChainIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ui/core/Element.h"

namespace qingli::ui {
namespace {

// Calls ChainIndex::Near and returns the handles it filled in; EXPECT_TRUE fails the probe if the
// index declines to answer and leaves the search to the chain.
std::vector<ElementHandle> Near(const ChainIndex& index, ElementHandle parent, const QRectF& rect) {
  std::vector<ElementHandle> near;
  EXPECT_TRUE(index.Near(parent, rect, near));
  return near;
}
bool Has(const std::vector<ElementHandle>& handles, ElementHandle handle) {
  return std::find(handles.begin(), handles.end(), handle) != handles.end();
}

TEST(ChainIndexTest, EveryElementARectangleMeetsIsFoundNearIt) {
  // Elements of every size, some far outside any window, in two chains; then half of them move.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(-3000, 3000);
  std::uniform_real_distribution<double> size(0, 200);
  std::vector<QRectF> bounds;
  ChainIndex index;
  for (int i = 0; i < 400; ++i) {
    bounds.emplace_back(place(random), place(random), size(random), size(random));
    // Every 50th element (i = 0, 50, …, 350, eight in all) becomes a 400000-wide strip through y =
    // 0, so its bounds reach far past every probe and the index must still return it.
    if (i % 50 == 0) bounds.back() = QRectF(-200000, -5, 400000, 10);  // reaching far beyond the squares
    // Even i goes to chain 1 and odd i to chain 2, with distinct handles; for example i = 3 gives
    // chain 2, handle 106.
    index.Add(ElementHandle(i % 2 + 1), ElementHandle(100 + 2 * i), bounds.back());
  }
  for (int i = 0; i < 400; i += 2) {
    // Remove is given the bounds the element was added with, so it runs before the translate,
    // which shifts by up to ±300 on each axis.
    index.Remove(ElementHandle(i % 2 + 1), ElementHandle(100 + 2 * i), bounds[static_cast<std::size_t>(i)]);
    bounds[static_cast<std::size_t>(i)].translate(place(random) / 10, place(random) / 10);
    index.Add(ElementHandle(i % 2 + 1), ElementHandle(100 + 2 * i), bounds[static_cast<std::size_t>(i)]);
  }
  for (int probe = 0; probe < 300; ++probe) {
    // Width and height range from 1 to 51, so no probe rectangle is empty.
    const QRectF rect(place(random), place(random), size(random) / 4 + 1, size(random) / 4 + 1);
    for (const ElementHandle parent : {ElementHandle(1), ElementHandle(2)}) {
      const std::vector<ElementHandle> near = Near(index, parent, rect);
      for (int i = 0; i < 400; ++i) {
        if (ElementHandle(i % 2 + 1) != parent) {
          EXPECT_FALSE(Has(near, ElementHandle(100 + 2 * i))) << "another chain's element";
        } else if (RectsIntersect(bounds[static_cast<std::size_t>(i)], rect)) {
          EXPECT_TRUE(Has(near, ElementHandle(100 + 2 * i))) << "element " << i << " missed";
        }
      }
      // An element covering several squares must still come back once, which the sorted
      // adjacent_find checks.
      std::vector<ElementHandle> sorted = near;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "each once";
    }
  }
}

TEST(ChainIndexTest, ARemovedElementIsGoneAndAWideRectangleLeavesTheWalkToTheChain) {
  ChainIndex index;
  index.Add(0, ElementHandle(10), QRectF(0, 0, 10, 10));
  index.Add(0, ElementHandle(12), QRectF(5, 5, 10, 10));
  EXPECT_EQ(Near(index, 0, QRectF(1, 1, 2, 2)).size(), 2u);
  index.Remove(0, ElementHandle(10), QRectF(0, 0, 10, 10));
  EXPECT_EQ(Near(index, 0, QRectF(1, 1, 2, 2)), std::vector<ElementHandle>{ElementHandle(12)});
  std::vector<ElementHandle> near;
  // Near returns false here and leaves `near` empty, so the caller walks the chain instead.
  EXPECT_FALSE(index.Near(0, QRectF(0, 0, 500, 500), near)) << "more squares than elements: walking is quicker";
  EXPECT_TRUE(near.empty());
  index.Remove(0, ElementHandle(12), QRectF(5, 5, 10, 10));
  EXPECT_TRUE(Near(index, 0, QRectF(0, 0, 500, 500)).empty()) << "an empty chain has nothing near";
}

}  // namespace
}  // namespace qingli::ui
