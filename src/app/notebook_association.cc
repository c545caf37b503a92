// Notebook: the file association, for the running executable under the user's data home.
#include "app/notebook.h"

namespace tovrel::app {

FileAssociation Notebook::AssociationStatus() { return ReadAssociationStatus(CurrentAssociationPlaces()); }

Result<void> Notebook::RegisterFileAssociation() { return RegisterAssociation(CurrentAssociationPlaces()); }

Result<void> Notebook::RemoveFileAssociation() { return RemoveAssociation(CurrentAssociationPlaces()); }

}  // namespace tovrel::app
