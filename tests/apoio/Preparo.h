#pragma once

#include <gtest/gtest.h>
#include <memory>

// What a test program prepares once for all its tests (a database, a settings folder, the shared
// connection): T is made before the first test, inside the shared main and so after the Qt
// application, and released after the last. A failure while making it skips every test.
template <typename T>
class Preparo : public ::testing::Environment {
public:
    void SetUp() override { m_objeto = std::make_unique<T>(); }
    void TearDown() override { m_objeto.reset(); }
    T* operator->() const { return m_objeto.get(); }
    T& operator*() const { return *m_objeto; }

private:
    std::unique_ptr<T> m_objeto;
};

// Registers the preparation; call it from a global's initialiser of the test program.
template <typename T>
Preparo<T>& PrepararParaTodos() {
    return *static_cast<Preparo<T>*>(::testing::AddGlobalTestEnvironment(new Preparo<T>));
}
