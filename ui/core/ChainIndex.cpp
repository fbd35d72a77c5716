/*
 * Keeps, for each parent handle, a hash map from packed square coordinates to the elements whose
 * bounds reach that square, plus a count of the chain's elements. Add and Remove walk the same
 * span of squares worked out from the bounds, so Remove must get the bounds Add got. Near gathers
 * candidates from the squares a rectangle spans and drops duplicates; a chain's map goes away when
 * its count reaches zero.
 */
#include "ui/core/ChainIndex.h"

#include <algorithm>
#include <cmath>

namespace qingli::ui {

namespace {

// Squares from -kFold to kSquares - 1 a side; anything beyond lies in the outermost.
constexpr int kFold = 4;
// With folding, squares run from -4 to 1023, so column + 4 and row + 4 fit in 16 bits each.
constexpr int kSquares = 1024;

int Square(double coordinate) {
  // floor, not truncation, so x = -1 falls in square -1 rather than 0; x = 100 gives floor(3.125)
  // = 3.
  const double square = std::floor(coordinate / ChainIndex::kCell);
  // x = -1000 gives -32, clamped to -4; x = 40000 gives 1250, clamped to 1023.
  return static_cast<int>(std::clamp(square, static_cast<double>(-kFold), static_cast<double>(kSquares - 1)));
}

}  // namespace

ChainIndex::Span ChainIndex::SpanOf(const QRectF& rect) {
  // A rectangle of no size still has a place: the square it is in.
  return {Square(rect.left()), Square(rect.top()), Square(std::max(rect.left(), rect.right())),
          Square(std::max(rect.top(), rect.bottom()))};
}

std::uint32_t ChainIndex::Key(int column, int row) {
  // Column in the high half, row in the low half; square (0, 0) packs to 4 << 16 | 4.
  return static_cast<std::uint32_t>(column + kFold) << 16 | static_cast<std::uint32_t>(row + kFold);
}

void ChainIndex::Add(ElementHandle parent, ElementHandle element, const QRectF& bounds) {
  // operator[] makes the chain on its first element.
  Chain& chain = chains_[parent.Value()];
  const Span span = SpanOf(bounds);
  for (int column = span.left; column <= span.right; ++column) {
    // Bounds (10, 10, 100, 50) reach columns 0 to 3 and rows 0 to 1, so the element goes into 8
    // squares.
    for (int row = span.top; row <= span.bottom; ++row) chain.cells[Key(column, row)].push_back(element);
  }
  // Counts elements, not squares; Near compares span sizes against it.
  ++chain.count;
}

void ChainIndex::Remove(ElementHandle parent, ElementHandle element, const QRectF& bounds) {
  const auto found = chains_.find(parent.Value());
  if (found == chains_.end()) return;
  Chain& chain = found->second;
  const Span span = SpanOf(bounds);
  for (int column = span.left; column <= span.right; ++column) {
    for (int row = span.top; row <= span.bottom; ++row) {
      const auto cell = chain.cells.find(Key(column, row));
      if (cell == chain.cells.end()) continue;
      std::vector<ElementHandle>& handles = cell->second;
      const auto at = std::find(handles.begin(), handles.end(), element);
      if (at == handles.end()) continue;
      // An emptied square stays, ready for the next element there.
      *at = handles.back();
      handles.pop_back();
    }
  }
  if (--chain.count == 0) chains_.erase(found);
}

bool ChainIndex::Near(ElementHandle parent, const QRectF& rect, std::vector<ElementHandle>& out) const {
  const auto found = chains_.find(parent.Value());
  // No chain means no elements under this parent: true, with nothing to append.
  if (found == chains_.end()) return true;
  const Chain& chain = found->second;
  const Span span = SpanOf(rect);
  // A rectangle spanning 10 by 10 squares against a chain of 40 elements gives false.
  if (span.Cells() > chain.count) return false;
  // Only what this call appends is sorted and deduplicated; earlier contents of out stay as they
  // were.
  const std::size_t first = out.size();
  for (int column = span.left; column <= span.right; ++column) {
    for (int row = span.top; row <= span.bottom; ++row) {
      const auto cell = chain.cells.find(Key(column, row));
      if (cell != chain.cells.end()) out.insert(out.end(), cell->second.begin(), cell->second.end());
    }
  }
  // An element in several of the squares comes once.
  if (span.Cells() > 1) {
    // A single square holds each element once, so only multi-square spans need this.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(first), out.end()), out.end());
  }
  return true;
}

}  // namespace qingli::ui
