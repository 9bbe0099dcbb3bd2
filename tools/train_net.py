#!/usr/bin/env python3
"""Trains the network that judges positions for --strong, from the binary records of
vardo-datagen (tools/datagen_format.py), and writes it as a net file the engine loads.

    tools/train_net.py --train data/games-0.bin data/games-1.bin --valid data/held-out.bin \\
        --hidden 256 --epochs 12 --out vardo.nnue

The net: 768 inputs (a man's colour relative to the side seen from, its kind and its square,
the board turned for Black), a hidden layer of N shared by both sides' views (the
accumulators), squared clipped ReLU, and one output from the side to move's view and the
other side's, concatenated. It is trained on the sigmoid of its output against a blend of the
game's result and the search's score (--wdl of the result), the sigmoid's unit the one by
which the training data's scores best foretell their results (or --scale's), the positions
shuffled every epoch; the loss on held-out games (--valid: files of other games than
--train's) is printed after each,
an epoch that does not lower it sends training back to the best net so far at a lower rate
(the third ends it), and the net of the epoch with the lowest is the one written. With --init,
training goes on from the net of a net file (epoch 0) instead of a random one.

Quantised for the engine (strong/network.h): the hidden layer's weights and biases times QA
(255) as 16-bit integers, the output weights times QB (256) as 16-bit integers, the output bias
times QA * QB as a 32-bit integer; the output times SCALE / (QA * QB) is the score in
centipawns. The file: the 8 bytes "VARDONN2", N as 32 bits, the hidden weights (768 rows of
N), the hidden biases, the output weights (the side to move's N, then the other side's), the
output bias, all little-endian, and last the 64-bit FNV-1a hash of everything before it.

Needs NumPy and PyTorch (Debian: python3-numpy, python3-torch)."""

import argparse
import os
import struct
import sys
import time

import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from datagen_format import NONE, read_records, active_features  # noqa: E402

INPUTS = 768
QA = 255
QB = 256
SCALE = 400
MAGIC = b"VARDONN2"
# The output weights are kept within what QB can hold in 16 bits with room for the engine's
# products: |w| * QB <= 127.
OUTPUT_WEIGHT_LIMIT = 127 / QB


def fnv1a64(data):
    value = 0xCBF29CE484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return value


# Positions are turned into inputs this many at a time, so that tens of millions fit in memory.
FEATURE_CHUNK = 1 << 20


def features(records, mirror=False):
    """Each position's active inputs from the side to move's view and from the other side's:
    two (positions, 32) arrays of 16-bit input numbers, INPUTS marking none. With `mirror`, those
    of the position turned left to right (the a-file becoming the h-file)."""
    us = np.empty((len(records), 32), dtype=np.int16)
    them = np.empty_like(us)
    for at in range(0, len(records), FEATURE_CHUNK):
        chunk = records[at:at + FEATURE_CHUNK]
        men, squares = active_features(chunk)
        present = men != NONE
        colour = (men >= 6).astype(np.int16)
        kind = np.where(men >= 6, men - 6, men).astype(np.int16)
        square = squares.astype(np.int16) ^ (7 if mirror else 0)
        white = np.where(present, colour * 384 + kind * 64 + square, INPUTS)
        black = np.where(present, (1 - colour) * 384 + kind * 64 + (square ^ 56), INPUTS)
        black_to_move = chunk["side"].astype(bool)[:, None]
        us[at:at + len(chunk)] = np.where(black_to_move, black, white)
        them[at:at + len(chunk)] = np.where(black_to_move, white, black)
    return us, them


def fit_scale(records, low=50.0, high=1000.0, rounds=40):
    """The sigmoid's unit, in centipawns, by which the search's scores of `records` best
    foretell their games' results (least squares, by golden-section search). Trained with it,
    the score's and the result's parts of the target agree on what a score is worth, and the
    net's output comes out on the scale of the search's scores: with a unit too wide, the
    results pull the net's scores beyond the search's (by a fifth at 400 for data whose unit
    is 170), and the search's margins, set in centipawns, no longer mean what they did."""
    score = records["score"].astype(np.float64)
    result = records["result"].astype(np.float64) / 2

    def loss(unit):
        return np.mean((1 / (1 + np.exp(-score / unit)) - result) ** 2)

    ratio = (5 ** 0.5 - 1) / 2
    a, b = low, high
    for _ in range(rounds):
        c, d = b - ratio * (b - a), a + ratio * (b - a)
        if loss(c) < loss(d):
            b = d
        else:
            a = c
    return (a + b) / 2


def targets(records, wdl, scale):
    """The blend of the result and the search's score, from the side to move's view."""
    black = records["side"].astype(bool)
    score = records["score"].astype(np.float32)
    result = records["result"].astype(np.float32) / 2
    score = np.where(black, -score, score)
    result = np.where(black, 1 - result, result)
    return wdl * result + (1 - wdl) / (1 + np.exp(-score / scale))


class Net(torch.nn.Module):
    def __init__(self, hidden):
        super().__init__()
        self.hidden = hidden
        # One spare row, kept at zero, for the padding input.
        self.inputs = torch.nn.EmbeddingBag(INPUTS + 1, hidden, mode="sum", padding_idx=INPUTS)
        self.bias = torch.nn.Parameter(torch.zeros(hidden))
        self.output = torch.nn.Linear(2 * hidden, 1)
        with torch.no_grad():
            self.inputs.weight.normal_(0, 0.05)
            self.inputs.weight[INPUTS].zero_()
            self.output.weight.normal_(0, 1 / (2 * hidden) ** 0.5)
            self.output.bias.zero_()

    def forward(self, us, them):
        a = torch.clamp(self.inputs(us) + self.bias, 0, 1) ** 2
        b = torch.clamp(self.inputs(them) + self.bias, 0, 1) ** 2
        return self.output(torch.cat([a, b], dim=1)).squeeze(1)

    def clip(self):
        with torch.no_grad():
            self.output.weight.clamp_(-OUTPUT_WEIGHT_LIMIT, OUTPUT_WEIGHT_LIMIT)
            self.inputs.weight.clamp_(-127 / QA, 127 / QA)


def batches(us, them, target, size, order):
    for at in range(0, len(order), size):
        pick = order[at:at + size]
        yield (torch.from_numpy(us[pick].astype(np.int64)),
               torch.from_numpy(them[pick].astype(np.int64)),
               torch.from_numpy(target[pick].astype(np.float32)))


def loss_of(net, us, them, target, scale):
    out = net(us, them) * SCALE
    return torch.mean((torch.sigmoid(out / scale) - target) ** 2)


def evaluate(net, data, scale, size=65536):
    us, them, target = data
    if len(target) == 0:
        return float("nan")
    total = 0.0
    with torch.no_grad():
        for u, t, y in batches(us, them, target, size, np.arange(len(target))):
            total += loss_of(net, u, t, y, scale).item() * len(y)
    return total / len(target)


def read_all(paths):
    return np.concatenate([read_records(path) for path in paths]) if paths else \
        read_records(os.devnull)


def load(paths, wdl, scale, mirror=False, records=None):
    """The positions of the files (or `records`, read from them already) as inputs and
    targets. With `mirror`, each position in which
    neither side may castle comes twice, as it stands and turned left to right: without castling
    the rules are the same on both wings, so the two are worth the same, and the net learns
    from twice as many positions of other games than the few it would learn by heart."""
    if records is None:
        records = read_all(paths)
    us, them = features(records)
    target = targets(records, wdl, scale)
    if mirror:
        turnable = records[records["castling"] == 0]
        turned_us, turned_them = features(turnable, mirror=True)
        us, them = np.concatenate([us, turned_us]), np.concatenate([them, turned_them])
        target = np.concatenate([target, targets(turnable, wdl, scale)])
    return us, them, target


def quantise(net):
    """The net's integer parameters as the engine holds them."""
    w = net.inputs.weight.detach().numpy()[:INPUTS]
    return {
        "input_weights": np.round(w * QA).astype(np.int16),
        "input_bias": np.round(net.bias.detach().numpy() * QA).astype(np.int16),
        "output_weights": np.round(net.output.weight.detach().numpy()[0] * QB).astype(np.int16),
        "output_bias": np.int32(np.round(net.output.bias.detach().numpy()[0] * QA * QB)),
    }


def quantised_eval(q, us, them):
    """The engine's integer output for the positions' inputs, in centipawns (side to move)."""
    weights = np.vstack([q["input_weights"].astype(np.int32),
                         np.zeros((1, q["input_weights"].shape[1]), dtype=np.int32)])
    hidden = len(q["input_bias"])
    out = np.full(len(us), int(q["output_bias"]), dtype=np.int64)
    for half, inputs in enumerate((us, them)):
        acc = weights[inputs].sum(axis=1) + q["input_bias"].astype(np.int32)
        v = np.clip(acc, 0, QA).astype(np.int64)
        w = q["output_weights"][half * hidden:(half + 1) * hidden].astype(np.int64)
        out += ((v * w) * v).sum(axis=1) // QA
    return out * SCALE // (QA * QB)


def write_net(q, path):
    body = bytearray(MAGIC)
    body += struct.pack("<I", len(q["input_bias"]))
    body += q["input_weights"].astype("<i2").tobytes()
    body += q["input_bias"].astype("<i2").tobytes()
    body += q["output_weights"].astype("<i2").tobytes()
    body += struct.pack("<i", int(q["output_bias"]))
    body += struct.pack("<Q", fnv1a64(body))
    with open(path, "wb") as out:
        out.write(body)
    return len(body)


def read_net(path):
    """A net file's integer parameters, as quantise gives them. A file that is not a whole,
    undamaged net file raises ValueError saying why."""
    with open(path, "rb") as net_file:
        data = net_file.read()
    if len(data) < 12 or data[:8] != MAGIC:
        raise ValueError(f"{path}: not a net file of this trainer ({MAGIC.decode()})")
    hidden = struct.unpack_from("<I", data, 8)[0]
    size = 8 + 4 + 2 * (INPUTS * hidden + 3 * hidden) + 4 + 8
    if hidden == 0 or len(data) != size:
        raise ValueError(f"{path}: {len(data)} bytes, where a net of {hidden} hidden values "
                         f"has {size}")
    if struct.unpack("<Q", data[-8:])[0] != fnv1a64(data[:-8]):
        raise ValueError(f"{path}: damaged (its checksum does not match)")
    at = 12
    weights = np.frombuffer(data, "<i2", INPUTS * hidden, at).reshape(INPUTS, hidden)
    at += 2 * INPUTS * hidden
    bias = np.frombuffer(data, "<i2", hidden, at)
    at += 2 * hidden
    output = np.frombuffer(data, "<i2", 2 * hidden, at)
    at += 4 * hidden
    return {"input_weights": weights.astype(np.int16), "input_bias": bias.astype(np.int16),
            "output_weights": output.astype(np.int16),
            "output_bias": np.int32(struct.unpack_from("<i", data, at)[0])}


def start_from(net, q):
    """Sets the float net to the integer parameters `q` of a net file (quantise's inverse)."""
    with torch.no_grad():
        net.inputs.weight[:INPUTS] = torch.from_numpy(q["input_weights"].astype(np.float32) / QA)
        net.bias.copy_(torch.from_numpy(q["input_bias"].astype(np.float32) / QA))
        net.output.weight[0] = torch.from_numpy(q["output_weights"].astype(np.float32) / QB)
        net.output.bias[0] = float(q["output_bias"]) / (QA * QB)


def train(args, train_data, valid_data, log=print):
    torch.manual_seed(args.seed)
    torch.set_num_threads(args.threads)
    net = Net(args.hidden)
    if args.init:
        # Training goes on from a net already trained (on other games of the same kind), so
        # that data made at different times adds up without being kept together.
        start_from(net, read_net(args.init))
    optimiser = torch.optim.Adam(net.parameters(), lr=args.lr)
    # With held-out games, the rate falls to 0.3 of itself after each epoch that does not
    # lower their loss, and training ends after the third fall: a small data set is learnt by
    # heart within a few epochs, before a fixed schedule would have lowered the rate at all.
    # Without them, it falls every third of the epochs.
    held = len(valid_data[2]) > 0
    schedule = (torch.optim.lr_scheduler.ReduceLROnPlateau(optimiser, factor=0.3, patience=0,
                                                           threshold=0)
                if held else
                torch.optim.lr_scheduler.StepLR(optimiser, step_size=max(1, args.epochs // 3),
                                                gamma=0.3))
    falls = 0
    rng = np.random.default_rng(args.seed)
    us, them, target = train_data
    # With held-out games, the net kept is that of the epoch with the lowest loss on them:
    # positions of one game are alike, so the net can learn the training games by heart after
    # a few passes, and later epochs then fit them better and other games worse.
    best_loss, best_epoch, best_state = float("inf"), 0, None
    if args.init and held:
        # The net started from is epoch 0: training that only does worse writes it back.
        best_loss = evaluate(net, valid_data, args.scale)
        best_state = {name: value.clone() for name, value in net.state_dict().items()}
        log(f"epoch 0: held-out loss {best_loss:.6f} (the net of {args.init})")
        schedule.step(best_loss)
    for epoch in range(1, args.epochs + 1):
        began = time.monotonic()
        order = rng.permutation(len(target))  # shuffled anew every epoch
        total = 0.0
        for u, t, y in batches(us, them, target, args.batch, order):
            optimiser.zero_grad()
            loss = loss_of(net, u, t, y, args.scale)
            loss.backward()
            optimiser.step()
            net.clip()
            total += loss.item() * len(y)
        held_out = evaluate(net, valid_data, args.scale)
        log(f"epoch {epoch}: train loss {total / len(target):.6f}, held-out loss "
            f"{held_out:.6f}, rate {optimiser.param_groups[0]['lr']:.6f}, "
            f"{time.monotonic() - began:.0f} s")
        if held_out < best_loss:
            best_loss, best_epoch = held_out, epoch
            best_state = {name: value.clone() for name, value in net.state_dict().items()}
        elif held:
            # Go on from the best net so far, at the lower rate.
            net.load_state_dict(best_state)
            falls += 1
            if falls == 3:
                break
        if held:
            schedule.step(held_out)
        else:
            schedule.step()
    if best_state is not None and best_epoch != epoch:
        net.load_state_dict(best_state)
        log(f"kept the net of epoch {best_epoch}, held-out loss {best_loss:.6f}")
    return net


def parse_args(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--train", nargs="+", required=True, help="binary data files")
    parser.add_argument("--valid", nargs="*", default=[], help="held-out games' data files")
    parser.add_argument("--hidden", type=int, default=256)
    parser.add_argument("--epochs", type=int, default=12)
    parser.add_argument("--batch", type=int, default=16384)
    parser.add_argument("--lr", type=float, default=0.002)
    parser.add_argument("--wdl", type=float, default=0.3,
                        help="the result's share of the target (the rest the search's score)")
    parser.add_argument("--scale", type=float,
                        help="centipawns of the sigmoid's unit (by default the one by which "
                             "the training data's scores best foretell their results)")
    parser.add_argument("--mirror", action="store_true",
                        help="also train on the positions without castling rights turned "
                             "left to right")
    parser.add_argument("--init", help="a net file to go on training from (its hidden size "
                        "replaces --hidden)")
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", required=True, help="the net file to write")
    return parser.parse_args(argv)


def main(argv=None):
    args = parse_args(argv)
    # The net is written only after training: a folder it cannot be written to is said now,
    # not after the hours the training takes.
    folder = os.path.dirname(os.path.abspath(args.out))
    if not os.path.isdir(folder) or not os.access(folder, os.W_OK):
        sys.exit(f"train_net.py: --out {args.out}: its folder is missing or cannot be written to")
    if args.init:
        try:
            args.hidden = len(read_net(args.init)["input_bias"])
        except (OSError, ValueError) as error:
            sys.exit(f"train_net.py: --init: {error}")
    records = read_all(args.train)
    if args.scale is None:
        args.scale = fit_scale(records)
        print(f"sigmoid unit {args.scale:.1f} cp (fitted to the training data)", flush=True)
    train_data = load(args.train, args.wdl, args.scale, args.mirror, records)
    del records
    valid_data = load(args.valid, args.wdl, args.scale)
    print(f"{len(train_data[2])} positions to train on, {len(valid_data[2])} held out",
          flush=True)
    net = train(args, train_data, valid_data, lambda line: print(line, flush=True))
    q = quantise(net)
    size = write_net(q, args.out)
    sample = slice(0, min(10000, len(valid_data[2]) or len(train_data[2])))
    data = valid_data if len(valid_data[2]) else train_data
    with torch.no_grad():
        exact = (net(torch.from_numpy(data[0][sample].astype(np.int64)),
                     torch.from_numpy(data[1][sample].astype(np.int64))) * SCALE).numpy()
    gap = np.abs(quantised_eval(q, data[0][sample], data[1][sample]) - exact)
    print(f"wrote {args.out}: {size} bytes; quantised against float output: mean "
          f"{gap.mean():.2f} cp, at most {gap.max():.1f} cp")


if __name__ == "__main__":
    main()
