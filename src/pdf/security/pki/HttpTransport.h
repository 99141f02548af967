#pragma once
// HTTP, HTTPS and LDAP for the network request hub, over libcurl. A host binds it to a TPkiHandler;
// nothing in a conversion does. OCSP, CRLs and time stamps go only to http and https addresses,
// redirects are followed only to those and a few times; certificates come only from ldap and ldaps
// addresses. Answers are capped in size, and every transfer is bounded in time. Proxy settings are
// libcurl's own from the environment. A time stamp with client authentication goes only to https
// addresses, the client's certificate and key presented in the TLS handshake.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/KV_Strings.h"

namespace vl {

class TPkiHandler;
class TStream;
class TX509Certificate;

// The final answer of a GET: its status code, the reason phrase of its status line and its body.
struct THttpAnswer {
  long StatusCode = 0;
  std::string Reason;
  std::string Body;
  std::string Error;  // why no complete answer came; empty when one did
};

class THttpTransport {
 public:
  static constexpr int64_t kMaxAnswer = int64_t{1} << 20;  // OCSP answers and time stamps
  static constexpr int64_t kMaxCrl = int64_t{64} << 20;
  static constexpr long kMaxRedirects = 5;
  static constexpr long kConnectTimeoutSeconds = 10;
  static constexpr long kTotalTimeoutSeconds = 30;

  // The time-stamp authority that time-stamp requests go to; none by default.
  void SetTimeStampUrl(const UnicodeString& AUrl) { FTimeStampUrl = AUrl; }
  const UnicodeString& GetTimeStampUrl() const { return FTimeStampUrl; }

  // The file of certificates that the servers of client-authenticated time stamps are checked
  // against; libcurl's own bundle when empty.
  void SetCertificateAuthorities(const UnicodeString& AFile) { FCertificateAuthorities = AFile; }

  // Sets the hub's OCSP, CRL, certificate and both time-stamp events; they keep a copy of the settings,
  // so the transport need not outlive the hub. A certificate request answers the certificates of
  // the directory entry the address names (userCertificate, cACertificate).
  void Bind(TPkiHandler& AHub) const;

  // True when a 2xx answer of at most AMaxBytes went into the reply; on false the reply may hold
  // part of an answer.
  static bool Get(const UnicodeString& AUrl, TStream& AReply, int64_t AMaxBytes);
  // A GET whose answer of any status lands in AAnswer; false with AAnswer.Error when none came whole
  // within ATimeoutMs, within AMaxBytes, or before AStop became true.
  static bool GetAnswer(const UnicodeString& AUrl, THttpAnswer& AAnswer, int64_t AMaxBytes, long ATimeoutMs,
                        const std::atomic<bool>& AStop);
  static bool Post(const UnicodeString& AUrl, std::string_view AContentType, std::string_view ABody, TStream& AReply,
                   int64_t AMaxBytes);
  // Post to an https address in a TLS session where the client shows the certificate and proves its key.
  static bool PostAsClient(const UnicodeString& AUrl, std::string_view AContentType, std::string_view ABody,
                           TStream& AReply, int64_t AMaxBytes, const TX509Certificate& AClient,
                           const UnicodeString& ACertificateAuthorities);
  // The entries an LDAP address names, as libcurl writes them as text; true when the search
  // succeeded and its answer stayed within AMaxBytes.
  static bool Search(const UnicodeString& AUrl, TStream& AReply, int64_t AMaxBytes);
  // http:// or https://, in any case.
  static bool IsWebAddress(const UnicodeString& AUrl);
  // ldap:// or ldaps://, in any case.
  static bool IsDirectoryAddress(const UnicodeString& AUrl);

 private:
  UnicodeString FTimeStampUrl;
  UnicodeString FCertificateAuthorities;
};

}  // namespace vl
