// Notebook: the file association, for the running executable under the user's data home.
#include "app/notebook.h"

namespace tovrel::app {

FileAssociation Notebook::associationStatus() { return readAssociationStatus(currentAssociationPlaces()); }

Result<void> Notebook::registerFileAssociation() { return registerAssociation(currentAssociationPlaces()); }

Result<void> Notebook::removeFileAssociation() { return removeAssociation(currentAssociationPlaces()); }

}  // namespace tovrel::app
