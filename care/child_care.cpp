// The child-care features on a runtime: see child_care.h.
#include "care/child_care.h"

#include "platform/core/runtime.h"
#include "platform/core/url.h"

namespace bw {

ChildCare::ChildCare(Runtime& runtime)
    : runtime_(runtime),
      touch_(runtime),
      corner_(runtime),
      gate_(runtime, [&runtime](const std::string& url) { runtime.leaveFor(url); }),
      hints_(runtime, [this] { return gate_.shown() || corner_.shown(); }) {
  runtime_.setUrlGuard([this](const std::string& url) {
    // The parent's corner's address opens the corner behind the gate, never a browser.
    if (url == kParentsCornerAddress) {
      gate_.ask(url, [this] { corner_.open(); });
    } else {
      gate_.request(url);
    }
  });
  runtime_.setLeaveGuard(
      [this](const std::string& what, std::function<void()> through) { gate_.ask(what, std::move(through)); });
}

ChildCare::~ChildCare() {
  runtime_.setLeaveGuard({});
  runtime_.setUrlGuard({});
}

}  // namespace bw
