// Adds sprites to an atlas and keeps the first failure, so a build function reads as a list.
#pragma once

#include "tools/assetgen/Atlas.h"

#include <string>

namespace tt::gen {

class Sheet {
public:
    Sheet(Atlas& atlas, std::string& error) : atlas_(atlas), error_(error) {}

    // why: what went wrong when image is null (the emoji font's error, for one).
    void Add(const std::string& name, Surface image, std::array<int, 4> border = {0, 0, 0, 0},
             const std::string& why = "") {
        if (!ok_) return;
        if (!image) {
            ok_ = false;
            error_ = name + ": " + (why.empty() ? std::string("no picture") : why);
            return;
        }
        if (!atlas_.Add(name, std::move(image), border)) {
            ok_ = false;
            error_ = atlas_.error();
        }
    }
    bool ok() const { return ok_; }

private:
    Atlas& atlas_;
    std::string& error_;
    bool ok_ = true;
};

}  // namespace tt::gen
