#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/base/Random.h"

namespace test {

// Forks `work(ackFd)`, which never returns and writes an int to ackFd after each step it has
// committed, kills it at a random moment of the run and leaves in `acked` the last step it
// acked (0 for none). Even runs wait for the first ack, so most kills land among steps however
// slow the machine is; odd runs, waiting up to `oddRunSpreadUs`, may kill it while it starts.
template <class Work>
void killMidRun(int run, engine::RandomSource& random, int oddRunSpreadUs, const std::string& who, Work work,
                int& acked) {
    acked = 0;
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(acks[0]);
        work(acks[1]);
    }
    close(acks[1]);
    if (run % 2 == 0 && read(acks[0], &acked, sizeof acked) != static_cast<ssize_t>(sizeof acked))
        ADD_FAILURE() << "the " << who << " never got through a first step";
    usleep(random.nextU32() % (run % 2 == 0 ? 5000 : oddRunSpreadUs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (int value; read(acks[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value);) acked = value;
    close(acks[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the " << who << " stopped on its own";
}

}  // namespace test
