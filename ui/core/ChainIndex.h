// ChainIndex: where the elements of a host's chains are, by squares of the window (kCell pixels a side), so that
// composing a dirty rectangle looks only at the elements near it instead of walking a whole chain. Each chain (a
// parent's children, or the top level under parent 0) has its own squares; an element is in every square its
// bounds reach. Squares far outside the window are folded into the outermost ones, so that an element of any
// size takes a bounded number of them.
#pragma once

#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ui/core/ElementHandle.h"

namespace qingli::ui {

class ChainIndex {
 public:
  static constexpr int kCell = 32;

  void Add(ElementHandle parent, ElementHandle element, const QRectF& bounds);
  // Takes out what Add put in with the same parent and bounds.
  void Remove(ElementHandle parent, ElementHandle element, const QRectF& bounds);
  // Appends the elements of the chain whose squares meet `rect`, each once, in no order: every element whose
  // bounds meet the rectangle is among them. False (appending nothing) when walking the chain costs less, for a
  // rectangle of more squares than the chain has elements.
  bool Near(ElementHandle parent, const QRectF& rect, std::vector<ElementHandle>& out) const;
  void Clear() { chains_.clear(); }

 private:
  struct Chain {
    std::unordered_map<std::uint32_t, std::vector<ElementHandle>> cells;
    std::size_t count = 0;
  };
  struct Span {
    int left, top, right, bottom;  // squares, inclusive
    std::size_t Cells() const { return static_cast<std::size_t>(right - left + 1) * (bottom - top + 1); }
  };
  static Span SpanOf(const QRectF& rect);
  static std::uint32_t Key(int column, int row);

  std::unordered_map<std::uintptr_t, Chain> chains_;
};

}  // namespace qingli::ui
