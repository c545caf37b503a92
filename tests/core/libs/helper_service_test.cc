// The client of the helper's library service against the real tovrelkit-helper, whose network
// requests go to a loopback server standing in for the CDN and the registry.
#include "core/libs/helper_service.h"

#include <gtest/gtest.h>

#include "test_support/go_helper.h"
#include "test_support/loopback_http.h"
#include "test_support/scoped_env.h"

namespace tovrel::libs {
namespace {

using test_support::LoopbackHttp;

TEST(HelperService, BuildsFromTheCDNAndAsksTheRegistryThroughTheHelper) {
  LoopbackHttp network;
  ASSERT_FALSE(network.base().empty());
  // An entry answer re-exporting from an absolute path on the same host, as ES-module CDNs do.
  network.answer("/tiny@1.0.0?target=es2022", {200, "export * from \"/tiny@1.0.0/es2022/tiny.mjs\";\n", ""});
  network.answer("/tiny@1.0.0/es2022/tiny.mjs", {200, "export const answer = 40 + 2;\n", ""});
  network.answer("/tiny/latest", {200, R"({"name":"tiny","version":"1.0.0"})", ""});
  network.answer("/@scope%2Ftiny/latest", {200, R"({"version":"2.0.0-rc.1"})", ""});
  test_support::ScopedEnv env;
  env.Set("TOVRELKIT_CDN", network.base()).Set("TOVRELKIT_NPM_REGISTRY", network.base());
  HelperService service({test_support::GoHelper(), "libs"});

  Result<std::string> module = service.bundle({"tiny", "1.0.0", ""});
  ASSERT_TRUE(module.ok()) << module.error();
  EXPECT_NE(module->find("42"), std::string::npos) << *module;
  EXPECT_EQ(module->find("import"), std::string::npos) << "the module is self-contained: " << *module;

  struct Case {
    const char* name;
    const char* version;  // or nullptr for the error
    const char* error;
  } cases[] = {
      {"tiny", "1.0.0", nullptr},
      {"@scope/tiny", "2.0.0-rc.1", nullptr},
      {"absent", nullptr, "package \"absent\" not found"},
  };
  for (const Case& c : cases) {
    Result<std::string> latest = service.latest(c.name);
    if (c.version) {
      EXPECT_EQ(latest.ok() ? *latest : latest.error(), c.version) << c.name;
    } else {
      EXPECT_EQ(latest.ok() ? *latest : latest.error(), c.error) << c.name;
    }
  }

  Result<std::string> missing = service.bundle({"tiny", "9.9.9", ""});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), network.base() + "/tiny@9.9.9?target=es2022: 404 Not Found");
}

TEST(HelperService, FailuresOfTheServiceItself) {
  test_support::ScopedEnv env;
  env.Set("TOVRELKIT_CDN", "esm.sh");
  HelperService misconfigured({test_support::GoHelper(), "libs"});
  EXPECT_EQ(misconfigured.bundle({"tiny", "1.0.0", ""}).error(),
            "the CDN address: esm.sh is not an http or https address");

  HelperService withoutHelper({}, "no helper here");
  EXPECT_EQ(withoutHelper.latest("tiny").error(), "no helper here");

  // A service that ends after reading the request: the request fails with the service's name and reason.
  HelperService dying({"/bin/sh", "-c", "read request; echo 'fatal error: out of memory' >&2"});
  EXPECT_EQ(dying.latest("tiny").error(), "the library service ended: fatal error: out of memory");
}

}  // namespace
}  // namespace tovrel::libs
