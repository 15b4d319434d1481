/*
 * Mounts one GET route that reads the injected clock afresh for each request.
 */
#include "services/TimeService.h"

namespace tt::services {

void TimeService::Mount(Router& router, const std::string& base) {
  router.Get(base, kPath, [this](const Call&, Reply& reply) { reply.Json(200, {{"currentTime", nowMs_()}}); });
}

}  // namespace tt::services
