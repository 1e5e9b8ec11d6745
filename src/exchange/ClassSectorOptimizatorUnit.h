#pragma once

#include "domain/ClassBaseDBUnit.h"
#include "domain/ClassLpuUnit.h"

#include <memory>
#include <optional>

// The checks an institution's sectors pass before they leave the workplace:
// every sector has a doctor and a department the registries hold, no
// address is given twice within one age category, and no address lies on a
// settlement or street the classifier has dropped. It only counts; the
// export decides what to show and stops on any finding.
//
// The caller assigns its institution to Lpu() first.
class TClassSectorOptimizator : public TClassBaseDB {
public:
    explicit TClassSectorOptimizator(TComponent *connection = nullptr);
    ~TClassSectorOptimizator() override;

    TClassLpu &Lpu() { return *m_lpu; }
    const TClassLpu &Lpu() const { return *m_lpu; }

    // Clears the messages and adds one line to Errors() per failed check
    // ("[DD].[C2].[...]"). Always false: callers look at Errors().
    bool CheckSectors();
    // Rows of the overlap view for the institution; -1 after an error box.
    int CountIntersections();
    // Addresses on deleted or missing settlements and streets, of every
    // sector of the institution; -1 after an error box.
    int CountDeletedAddresses();

    void SetConnection(TComponent *component) override;
    void SetQueryIndex(int index) override;

private:
    // The first column of the first row of sql with :lpunpp bound to the
    // institution; nothing, with the reason in Errors(), when it fails.
    std::optional<int> Count(const QString &sql);
    int CountOrBox(const QString &sql, const QString &failure);

    std::unique_ptr<TClassLpu> m_lpu;
};
