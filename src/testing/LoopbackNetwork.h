// A network manager that sends every request to one loopback origin, keeping its path and
// query, so code with fixed web hosts can be tested against a LoopbackServer. The host
// each request was meant for is kept in the "X-Original-Host" header.
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace kd::testing {

class LoopbackNetwork : public QNetworkAccessManager {
 public:
  explicit LoopbackNetwork(const QString& origin) : origin_(origin) {}

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& original, QIODevice* data) override {
    QNetworkRequest request(original);
    QUrl url = original.url();
    request.setRawHeader("X-Original-Host", url.host().toUtf8());
    url.setScheme(origin_.scheme());
    url.setHost(origin_.host());
    url.setPort(origin_.port());
    request.setUrl(url);
    return QNetworkAccessManager::createRequest(op, request, data);
  }

 private:
  QUrl origin_;
};

}  // namespace kd::testing
