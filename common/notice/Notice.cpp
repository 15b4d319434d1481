/*
 * Defines the two shared bool notices; their other values keep the defaults.
 */
#include "common/notice/Notice.h"

namespace tt {

const Notice Notice::TRUE{true};
const Notice Notice::FALSE{false};

}  // namespace tt
