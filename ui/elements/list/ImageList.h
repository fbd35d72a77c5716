// ImageList: icons of one size, numbered from 0, as the list element draws them in its header and cells. It holds
// decoded images (their pixels are shared, so copies are cheap); an index outside the list is no icon.
#pragma once

#include <QSize>

#include <vector>

#include "ui/gfx/Images.h"

namespace qingli::ui {

class ImageList {
 public:
  ImageList() = default;
  // Icons of `width` x `height` pixels: the size the list lays its rows and header out for.
  ImageList(int width, int height) : size_(width, height) {}

  // Appends an icon; answers its index, or -1 for an empty image.
  int Add(const Image& image) {
    if (!image) return -1;
    images_.push_back(image);
    return static_cast<int>(images_.size()) - 1;
  }
  // Appends a window icon converted as a picture converts one (IconToBitmap: an icon with alpha keeps its soft
  // edges); answers its index, or -1 for a null icon.
  int AddIcon(const QImage& icon) { return Add(Image::FromBitmap(IconToBitmap(icon))); }
  int Count() const { return static_cast<int>(images_.size()); }
  // The icon at `index`, or nullptr for none (-1 or outside the list).
  const Image* At(int index) const {
    return index >= 0 && index < Count() ? &images_[static_cast<std::size_t>(index)] : nullptr;
  }
  QSize IconSize() const { return size_; }

 private:
  QSize size_;
  std::vector<Image> images_;
};

}  // namespace qingli::ui
