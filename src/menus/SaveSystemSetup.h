#pragma once
// Opens the profile's save store ("Profile.bin" in the persistent data folder) when its object
// is created and writes it when the application quits. Only the first store opened in a run
// counts; a later one, whatever file it names, changes nothing. With `dontDestroyOnLoad` its
// object outlives scene loads, and with it the write at quit.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace menus {

class SaveSystemSetup : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<SaveSystemSetup>& t) {
    t.Field("fileName", &SaveSystemSetup::fileName_).Field("dontDestroyOnLoad", &SaveSystemSetup::dontDestroyOnLoad_);
  }

  void OnCreate() override;
  void OnQuit() override;

  const std::string& fileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  void SetDontDestroyOnLoad(bool keep) { dontDestroyOnLoad_ = keep; }

 private:
  std::string fileName_ = "Profile.bin";
  bool dontDestroyOnLoad_ = false;
};

}  // namespace menus
