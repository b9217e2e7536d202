/*
 * Holds the current language index and emits changed only when a valid index differs from it.
 */
#include "core/platform/InterfaceLanguage.h"

namespace Orvo::Platform {

bool InterfaceLanguage::setIndex(int index)
{
    if (!isValid(index))
        return false;
    if (index != m_index) {
        m_index = index;
        emit changed(index);
    }
    return true;
}

} // namespace Orvo::Platform
