#pragma once

#include <QString>

namespace fixup {

// What became of one database: what the check found or what the repair did.
enum class Verdict { UpToDate, NeedsRepair, Repaired, Error };

struct TargetResult {
    Verdict verdict = Verdict::Error;
    QString message; // empty when there is nothing to say
};

} // namespace fixup
