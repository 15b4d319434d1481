#pragma once
// Advertisements the game screen asks for. The null object shows none.
#include <string>

#include "common/core/Provider.h"

namespace tt {

class NullAdvertisements;

class IAdvertisements {
 public:
  using Null = NullAdvertisements;
  virtual ~IAdvertisements() = default;
  // AdvertisementManager.ShowFullAdvertisement(entrance).
  virtual void ShowFullAdvertisement(const std::string& entrance) = 0;
};

class NullAdvertisements : public IAdvertisements {
 public:
  void ShowFullAdvertisement(const std::string&) override {}
};

}  // namespace tt
