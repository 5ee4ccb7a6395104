/*
 * Hands out process-wide ids from 1, leaving 0 for "none".
 */
#include "platform/engine/Event.h"

uint64_t detail::NextDelegateId() {
    static uint64_t next = 1;
    return next++;
}
