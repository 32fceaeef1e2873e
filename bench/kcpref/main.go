// kcpref: the reference side of bench_kcp. Two bare kcp-go engines (no session, no FEC, no cipher)
// on loopback UDP sockets, driven by one loop exactly like the C++ side: the same message size, batch,
// messages in flight, windows, nodelay/interval/resend settings, minimum RTO, and the same seeded
// per-datagram loss (mt19937 and the draw of std::uniform_real_distribution<double>(0, 1)).
//
// Commands on standard input, one per line: "run" moves one batch and answers "done"; "stats" answers
// "<p50 us> <p99 us> <mean us>" over the messages since the last "stats". End of input ends the program.
package main

import (
	"bufio"
	"encoding/binary"
	"flag"
	"fmt"
	"math"
	"os"
	"reflect"
	"sort"
	"syscall"
	"time"
	"unsafe"

	kcp "github.com/xtaci/kcp-go"
)

// mt19937 as in the C++ standard library.
type mt19937 struct {
	state [624]uint32
	index int
}

func newMt19937(seed uint32) *mt19937 {
	m := &mt19937{index: 624}
	m.state[0] = seed
	for i := 1; i < 624; i++ {
		prev := m.state[i-1]
		m.state[i] = 1812433253*(prev^(prev>>30)) + uint32(i)
	}
	return m
}

func (m *mt19937) next() uint32 {
	if m.index >= 624 {
		for i := 0; i < 624; i++ {
			y := (m.state[i] & 0x80000000) | (m.state[(i+1)%624] & 0x7fffffff)
			v := m.state[(i+397)%624] ^ (y >> 1)
			if y&1 != 0 {
				v ^= 0x9908b0df
			}
			m.state[i] = v
		}
		m.index = 0
	}
	y := m.state[m.index]
	m.index++
	y ^= y >> 11
	y ^= (y << 7) & 0x9d2c5680
	y ^= (y << 15) & 0xefc60000
	y ^= y >> 18
	return y
}

// libstdc++'s generate_canonical<double, 53> over a 32-bit engine: two draws.
func (m *mt19937) uniform() float64 {
	low := float64(m.next())
	high := float64(m.next())
	r := (low + high*4294967296.0) / 18446744073709551616.0
	if r >= 1 {
		r = math.Nextafter(1, 0)
	}
	return r
}

type endpoint struct {
	fd     int
	peer   syscall.SockaddrInet4
	engine *kcp.KCP
	loss   float64
	random *mt19937
}

func newEndpoint(conv uint32, loss float64, seed uint32, minRto uint32) *endpoint {
	fd, err := syscall.Socket(syscall.AF_INET, syscall.SOCK_DGRAM, 0)
	if err != nil {
		panic(err)
	}
	if err := syscall.Bind(fd, &syscall.SockaddrInet4{Addr: [4]byte{127, 0, 0, 1}}); err != nil {
		panic(err)
	}
	syscall.SetsockoptInt(fd, syscall.SOL_SOCKET, syscall.SO_RCVBUF, 4<<20)
	syscall.SetsockoptInt(fd, syscall.SOL_SOCKET, syscall.SO_SNDBUF, 4<<20)
	e := &endpoint{fd: fd, loss: loss, random: newMt19937(seed)}
	e.engine = kcp.NewKCP(conv, func(buf []byte, size int) {
		if e.loss > 0 && e.random.uniform() < e.loss {
			return
		}
		syscall.Sendto(e.fd, buf[:size], 0, &e.peer)
	})
	e.engine.SetMtu(1400)
	e.engine.NoDelay(1, 5, 2, 1)
	e.engine.WndSize(256, 256)
	// The engine keeps its minimum RTO unexported; the C++ side runs with the client's value.
	field := reflect.ValueOf(e.engine).Elem().FieldByName("rx_minrto")
	*(*uint32)(unsafe.Pointer(field.UnsafeAddr())) = minRto
	return e
}

func (e *endpoint) port() int {
	sa, _ := syscall.Getsockname(e.fd)
	return sa.(*syscall.SockaddrInet4).Port
}

type pollFd struct {
	fd      int32
	events  int16
	revents int16
}

// Waits up to waitMs for a datagram, then feeds every waiting one to the engine.
func (e *endpoint) pump(waitMs int, datagram []byte) {
	entry := pollFd{fd: int32(e.fd), events: 1}
	n, _, _ := syscall.Syscall(syscall.SYS_POLL, uintptr(unsafe.Pointer(&entry)), 1, uintptr(waitMs))
	if int(n) <= 0 {
		return
	}
	for {
		got, _, err := syscall.Recvfrom(e.fd, datagram, syscall.MSG_DONTWAIT)
		if err != nil || got <= 0 {
			return
		}
		e.engine.Input(datagram[:got], true, false)
	}
}

var start = time.Now()

func nowNs() int64 { return int64(time.Since(start)) }

func main() {
	loss := flag.Float64("loss", 0, "share of datagrams dropped on output, per direction")
	batch := flag.Int("batch", 2000, "messages per run")
	inFlight := flag.Int("inflight", 256, "messages sent but not yet received")
	size := flag.Int("bytes", 1024, "message size")
	minRto := flag.Int("minrto", 5, "minimum RTO in ms")
	flag.Parse()

	sender := newEndpoint(0x4B435031, *loss, 1, uint32(*minRto))
	receiver := newEndpoint(0x4B435031, *loss, 2, uint32(*minRto))
	sender.peer = syscall.SockaddrInet4{Port: receiver.port(), Addr: [4]byte{127, 0, 0, 1}}
	receiver.peer = syscall.SockaddrInet4{Port: sender.port(), Addr: [4]byte{127, 0, 0, 1}}

	message := make([]byte, *size)
	for i := range message {
		message[i] = 'k'
	}
	in := make([]byte, *size)
	datagram := make([]byte, 65536)
	var samples []float64

	input := bufio.NewScanner(os.Stdin)
	output := bufio.NewWriter(os.Stdout)
	for input.Scan() {
		switch input.Text() {
		case "run":
			sent, received := 0, 0
			for received < *batch {
				for sent < *batch && sent-received < *inFlight {
					binary.LittleEndian.PutUint64(message, uint64(nowNs()))
					sender.engine.Send(message)
					sent++
				}
				sender.engine.Update()
				receiver.engine.Update()
				sender.pump(0, datagram)
				receiver.pump(1, datagram)
				for receiver.engine.Recv(in) == *size {
					sentAt := int64(binary.LittleEndian.Uint64(in))
					samples = append(samples, float64(nowNs()-sentAt)/1000.0)
					received++
				}
			}
			fmt.Fprintln(output, "done")
		case "stats":
			sort.Float64s(samples)
			p50, p99, mean := 0.0, 0.0, 0.0
			if len(samples) > 0 {
				for _, sample := range samples {
					mean += sample
				}
				mean /= float64(len(samples))
				p50 = samples[len(samples)/2]
				p99i := len(samples) * 99 / 100
				if p99i > len(samples)-1 {
					p99i = len(samples) - 1
				}
				p99 = samples[p99i]
			}
			fmt.Fprintf(output, "%.1f %.1f %.1f\n", p50, p99, mean)
			samples = samples[:0]
		}
		output.Flush()
	}
}
