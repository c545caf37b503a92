// The Linux desktop, the freedesktop way: XDG base directories for the places, and the file
// association under the user's data home for the running executable.
#include "app/desktop/config_paths.h"
#include "app/desktop/desktop.h"
#include "app/desktop/file_association.h"

namespace tovrel::app {
namespace {

class LinuxDesktop final : public Desktop {
 public:
  std::optional<std::filesystem::path> configDir() override { return app::configDir(); }
  std::filesystem::path cacheDir() override { return app::cacheDir(); }

  FileAssociation associationStatus() override { return readAssociationStatus(currentAssociationPlaces()); }
  Result<void> registerAssociation() override { return app::registerAssociation(currentAssociationPlaces()); }
  Result<void> removeAssociation() override { return app::removeAssociation(currentAssociationPlaces()); }
};

}  // namespace

Desktop& platformDesktop() {
  static LinuxDesktop desktop;
  return desktop;
}

}  // namespace tovrel::app
