// The child-care features on a runtime: see child_care.h.
#include "care/child_care.h"

#include "platform/core/runtime.h"
#include "platform/core/url.h"

namespace bw {

ChildCare::ChildCare(Runtime& runtime)
    : runtime_(runtime),
      touch_(runtime),
      corner_(runtime),
      gate_(runtime,
            [this](const std::string& url) {
              // A passed gate opens the parent's corner, or leaves for the web address.
              if (url == kParentsCornerAddress) {
                corner_.open();
              } else {
                runtime_.leaveFor(url);
              }
            }),
      hints_(runtime, [this] { return gate_.shown() || corner_.shown(); }) {
  runtime_.setUrlGuard([this](const std::string& url) { gate_.request(url); });
}

ChildCare::~ChildCare() { runtime_.setUrlGuard({}); }

}  // namespace bw
