#pragma once
// The decorating module's host interface: the coins it spends (which it calls goods) and
// the click sound. The façade keeps goods of its own until the game assembles its
// implementation, so the module also runs alone.
#include <string>

#include "common/core/Singleton.h"

namespace tt::decorate {

class IAppFace {
 public:
  virtual ~IAppFace() = default;
  virtual float GoodsValue() = 0;
  virtual void SetGoodsValue(float value) = 0;
  virtual void PlayClickSound() = 0;
};

class AppFace : public IAppFace, public Singleton<AppFace> {
 public:
  static IAppFace& Instance() { return *Self().iFace; }
  static AppFace& Self() { return Singleton<AppFace>::Instance(); }
  // Routes every call to `face` (not owned; null restores the stand-alone defaults).
  static void AssembleAppFace(IAppFace* face) { Self().iFace = face ? face : &Self(); }

  float GoodsValue() override { return goods_; }
  void SetGoodsValue(float value) override { goods_ = value; }
  void PlayClickSound() override {}
  void Upload(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) {}

  IAppFace* iFace = this;

 private:
  float goods_ = 0;
};

}  // namespace tt::decorate
