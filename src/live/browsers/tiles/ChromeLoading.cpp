/*
 * Turns one question to Chrome into a ChromeActivity by passing three gates in order: the
 * automation permission, the delivery of the event, and the content of the reply. Each gate can
 * end the call early, so the loading flag is looked at only when the earlier ones raise no
 * objection.
 */
#include "live/browsers/tiles/ChromeLoading.h"

#include "platform/AppleEvents.h"
#include "platform/Automation.h"

namespace kd::ChromeLoading {

using platform::AEDesc;
using platform::fourCharCode;

namespace {

// The loading flag of the active tab of the front window.
AEDesc loadingFlag() {
  // The specifier is nested from the outside in: window 1 of the application (the null container),
  // that window's active tab, then the tab's flag. Each level is the container of the next.
  const AEDesc window =
      AEDesc::objectSpecifier(fourCharCode("cwin"), AEDesc::null(), fourCharCode("indx"), AEDesc::integer(1));
  const AEDesc tab = AEDesc::objectSpecifier(fourCharCode("prop"), window, fourCharCode("prop"),
                                             AEDesc::typeCode(fourCharCode("acTa")));
  return AEDesc::objectSpecifier(fourCharCode("prop"), tab, fourCharCode("prop"),
                                 AEDesc::typeCode(fourCharCode("ldng")));
}

}  // namespace

ChromeActivity read(std::int32_t pid, bool prompt, platform::Automation& automation) {
  // Only the prompting call may ask the user; the other just looks up the present state.
  const int permission = prompt ? automation.askPermissionToAutomate(pid) : automation.permissionToAutomate(pid);
  if (permission == platform::kAutomationNotPermitted || permission == platform::kAutomationNeedsConsent) {
    return ChromeActivity::automation;
  }
  if (permission != platform::kAutomationAllowed) return ChromeActivity::unavailable;

  const platform::AppleEvent event{.eventClass = fourCharCode("core"),
                                   .eventID = fourCharCode("getd"),
                                   .targetPid = pid,
                                   .returnID = platform::kAutoGenerateReturnID,
                                   .transactionID = platform::kAnyTransactionID,
                                   .sendMode = platform::kAEWaitReply | platform::kAENeverInteract,
                                   .parameters = {{platform::kKeyDirectObject, loadingFlag()}}};
  const platform::AppleEventReply reply = platform::sendAppleEvent(event, kReplyTimeout, automation);
  // This is a failure to deliver or to get a reply in time; an error that Chrome itself reports
  // arrives as a reply parameter and is handled next.
  if (reply.error != 0) return ChromeActivity::unavailable;

  // The error is judged before the result, so a reply carrying both -1719 and true is idle. An
  // error number of 0 means success and falls through to the result.
  if (const AEDesc* number = reply.parameter(platform::kKeyErrorNumber)) {
    const std::optional<std::int32_t> error = number->asInteger();
    if (!error) return ChromeActivity::unavailable;
    switch (*error) {
      case 0:
        break;
      // No window 1, or no active tab: nothing is loading.
      case platform::kAEIllegalIndex:
      case platform::kAENoSuchObject:
        return ChromeActivity::idle;
      case platform::kAutomationNotPermitted:
        return ChromeActivity::automation;
      default:
        return ChromeActivity::unavailable;
    }
  }
  const AEDesc* result = reply.parameter(platform::kKeyDirectObject);
  // A missing result and one that is not a boolean, such as the text "true", both end as
  // unavailable instead of being taken for idle.
  const std::optional<bool> loading = result ? result->asBoolean() : std::nullopt;
  if (!loading) return ChromeActivity::unavailable;
  return *loading ? ChromeActivity::loading : ChromeActivity::idle;
}

}  // namespace kd::ChromeLoading
