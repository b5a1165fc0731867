#include "applib/UnsavedProgressNotice.h"

#include "applib/CanvasToast.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/Util.h"
#include "engine/SceneManager.h"
#include "engine/SqliteStore.h"

namespace applib {

void UnsavedProgressNotice::fixedUpdate() {
    if (engine::SceneManager::activeScene().findWithTag(CanvasToast::kTag))
        return;
    // What became of the saved progress at the start comes first; the log names the file.
    if (engine::SqliteStore::takeMovedAsideNotice())
        Util::showToast(this, Idioma::getText(tags::progressKeptAside), kToastSeconds);
    else if (engine::SqliteStore::takeUnsavedNotice())
        Util::showToast(this, Idioma::getText(tags::progressNotSaved), kToastSeconds);
}

} // namespace applib
