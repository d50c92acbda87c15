// The test networks' trace lines: see test_ad_trace.h.
//
// PLATFORM: any; plain C++.
#include "platform/ads/test_ad_trace.h"

namespace bw::ads {

AdLine primaryLine(std::string_view dir, std::string_view op, const AdCore& ad) {
  AdLine line("primary", adKindName(ad.sender.kind), dir, op);
  line.integer("id", static_cast<int64_t>(ad.sender.serial));
  return line;
}

}  // namespace bw::ads
