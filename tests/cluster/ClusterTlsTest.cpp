// Each node of the cluster speaks TLS to the client, with a certificate the client's CA verifies for the node's
// address, and refuses the client's account in clear text.
#include <gtest/gtest.h>
#include <mysql.h>

#include "common/Text.h"
#include "tests/cluster/ClusterNodes.h"

namespace qingli {
namespace {

using qingli::testing::ClusterClientParams;
using qingli::testing::kClusterNodes;

TEST(ClusterTlsTest, EveryNodeSpeaksTlsToTheClientAndRefusesClearText) {
  for (int node = 1; node <= kClusterNodes; ++node) {
    SCOPED_TRACE(JoinText("node ", NumberToText(node)));
    const DbParams params = ClusterClientParams(node);
    // The client's connection verifies the node's certificate, or it does not connect at all.
    DbConnection client = DbConnect(params);
    ASSERT_TRUE(client) << "node " << node << " cannot be reached; start it with scripts/db-cluster start";
    std::string version;
    EXPECT_TRUE(DbReadField(DbSelect(client, "show session status like 'Ssl_version'"), 1, version));
    EXPECT_NE(version.rfind("TLSv1.", 0), std::string::npos) << version;

    MYSQL* plain = mysql_init(nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(mysql_real_connect(plain, params.host.c_str(), params.user.c_str(), params.password.c_str(),
                                 params.database.c_str(), params.port, nullptr, 0),
              nullptr)
        << "the node let the client's account in without TLS";
    mysql_close(plain);
  }
}

}  // namespace
}  // namespace qingli
