#pragma once

#include <QString>
#include <QStringList>

// A step of a module's routine failed for a reason already worded for the
// user (the engine's lines, a writer's error). It is thrown only inside one
// module and caught at that module's edge, where it becomes the module's
// error line, a box or the abort of a batch session; no public operation
// lets it out, which is why it is no EClassException (docs/CONVENTIONS.md,
// "Errors").
struct TStepFailed {
    explicit TStepFailed(QStringList reasonLines) : lines(std::move(reasonLines)) {}
    explicit TStepFailed(const QString &reason) : lines{reason} {}
    // The lines joined as an error box and Errors() join them.
    QString Reason() const { return lines.join(QStringLiteral("\r\n")); }

    QStringList lines;
};
