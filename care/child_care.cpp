// The child-care features on a runtime: see child_care.h.
#include "care/child_care.h"

#include "platform/core/runtime.h"

namespace bw {

ChildCare::ChildCare(Runtime& runtime)
    : runtime_(runtime),
      touch_(runtime),
      gate_(runtime, [&runtime](const std::string& url) { runtime.leaveFor(url); }),
      hints_(runtime, [this] { return gate_.shown(); }) {
  runtime_.setUrlGuard([this](const std::string& url) { gate_.request(url); });
  runtime_.setLeaveGuard(
      [this](const std::string& what, std::function<void()> through) { gate_.ask(what, std::move(through)); });
}

ChildCare::~ChildCare() {
  runtime_.setLeaveGuard({});
  runtime_.setUrlGuard({});
}

}  // namespace bw
