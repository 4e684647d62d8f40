#include "zorm/editors/common/editor_pictures.h"

#include "support/widgets/bitmapresource.h"

#include <mutex>

// Outside any namespace, as the resource initialiser requires.
static void InitEditorsQrc()
{
    Q_INIT_RESOURCE(editors);
}

bool LoadEditorBitmap(int id, QImage& image)
{
    static std::once_flag once;
    std::call_once(once, InitEditorsQrc);
    return LoadBitmapResource(id, image);
}
