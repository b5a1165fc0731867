#pragma once

namespace engine {

// Work on a thread of the game's own whose end the game reads in its frames (a solver's
// finished flag, read in a fixed step). A real clock never waits for it. A virtual clock
// runs a frame's fixed steps only once every job begun so far has ended: its frames take
// no real time, so otherwise the frame that sees the end would depend on how fast the
// machine ran the thread, and a script could not give the same result every run.
class BackgroundWork final {
public:
    // Held by the thread doing the work; the job ends when the ticket is ended or destroyed.
    class Ticket final {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept : m_live(other.m_live) { other.m_live = false; }
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { end(); }
        // Call after the work's last write that a frame may read.
        void end();

    private:
        friend class BackgroundWork;
        explicit Ticket(bool live) : m_live(live) {}
        bool m_live = false;
    };

    // On the main thread, before the thread starts.
    [[nodiscard]] static Ticket begin();
    // Blocks until no job is running; what the jobs wrote before ending is visible after.
    static void waitAll();
    [[nodiscard]] static int running();
};

} // namespace engine
