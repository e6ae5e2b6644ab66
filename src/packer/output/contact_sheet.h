#pragma once

#include <string>
#include <vector>

namespace gemward::packer {

// Pictures side by side with their names, for judging art by eye.
class ContactSheet {
 public:
  void AddSprite(const std::string& name, std::string_view png, double width, double height);
  void AddFigure(const std::string& name, std::string_view shapes);

  std::string ToPng() const;

 private:
  void Add(const std::string& name, std::string_view drawing, double width, double height);

  std::string svg_;
  double x_ = 0;
  double y_ = 0;
  double rowHeight_ = 0;
};

}  // namespace gemward::packer
