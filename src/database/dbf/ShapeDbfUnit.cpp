#include "database/dbf/ShapeDbfUnit.h"

#include <QFile>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// The single-threaded program opens one table at a time through these.
thread_local QByteArray g_target;
thread_local QString g_lastError;

SAFile HookOpen(const char *fileName, const char *access)
{
    const size_t n = std::strlen(fileName);
    const bool table = n >= 4 && strcasecmp(fileName + n - 4, ".dbf") == 0;
    if (!table || g_target.isEmpty())
        return nullptr; // no code-page side file: the caller says which code page
    return reinterpret_cast<SAFile>(std::fopen(g_target.constData(), access));
}

int HookRemove(const char *)
{
    return 0;
}

void HookError(const char *message)
{
    g_lastError = QString::fromLocal8Bit(message);
}

SAHooks Hooks()
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = HookOpen;
    hooks.Remove = HookRemove;
    hooks.Error = HookError;
    return hooks;
}

class TTargetGuard {
public:
    explicit TTargetGuard(const QString &path) { g_target = QFile::encodeName(path); }
    ~TTargetGuard() { g_target.clear(); }
};

} // namespace

namespace ShapeDbf {

DBFHandle Open(const QString &path, bool writable)
{
    TTargetGuard guard(path);
    SAHooks hooks = Hooks();
    g_lastError.clear();
    // The name only has to end in ".dbf" for the hook to take our path.
    return DBFOpenLL("table.dbf", writable ? "rb+" : "rb", &hooks);
}

DBFHandle Create(const QString &path, const char *codePage)
{
    TTargetGuard guard(path);
    SAHooks hooks = Hooks();
    g_lastError.clear();
    return DBFCreateLL("table.dbf", codePage, &hooks);
}

QString TakeLastError()
{
    QString text = g_lastError;
    g_lastError.clear();
    return text;
}

} // namespace ShapeDbf
