#include "fixup/ProcessFrame.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace fixup {

void useUtf8CharacterTypes()
{
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace fixup
