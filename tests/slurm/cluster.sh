# shellcheck shell=bash
# Sourced by tests/suites/slurm.sh: a single-node SLURM cluster of its own, as root, in a
# folder of its own: munged with its own key and socket, slurmctld and slurmd on free loopback
# ports, their state, spool and logs in the folder. Nothing in /etc or /run is read or changed.
#
#   cluster_start FOLDER CPUS   starts the daemons, waits for the node to be idle, exports
#                               SLURM_CONF; returns 1 (logs shown) when the cluster cannot start
#   cluster_stop                cancels the cluster's jobs, waits for them to end, then stops
#                               the daemons it started, by pid
#   cluster_log                 the ends of the daemons' logs, to explain a failure

cluster_dir=
cluster_pids=()

# A loopback port nobody listens on (a connection to it is refused), outside the range the
# system hands out to outgoing connections, so that none takes it before the daemon binds it.
cluster_free_port() {
  local p _ low=32768 high=60999 from to
  read -r low high < /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  if [ "$low" -gt 11000 ]; then from=10000 to=$((low - 1)); else from=$((high + 1)) to=65535; fi
  for _ in $(seq 100); do
    p=$((from + RANDOM % (to - from + 1)))
    if ! (exec 3<> "/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

# Waits up to $1 seconds for the command after it to succeed.
cluster_wait_for() {
  local limit=$1 t=0
  shift
  until "$@" >/dev/null 2>&1; do
    t=$((t + 1))
    [ "$t" -le $((limit * 5)) ] || return 1
    sleep 0.2
  done
}

# Waits up to $2 seconds for the command after them to succeed, while the daemon $1 lives
# (one that cannot bind its port ends at once).
cluster_wait_daemon() {
  local pid=$1 limit=$2 t=0
  shift 2
  until "$@" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || return 1
    t=$((t + 1))
    [ "$t" -le $((limit * 5)) ] || return 1
    sleep 0.2
  done
}

cluster_node_idle() {
  [ "$(sinfo -h -N -n rangenode -o %t 2>/dev/null)" = idle ]
}

cluster_log() {
  local f
  for f in "$cluster_dir"/munged.log "$cluster_dir"/slurmctld.log "$cluster_dir"/slurmd.log \
           "$cluster_dir"/*.out; do
    [ -s "$f" ] || continue
    echo "--- ${f##*/} (last lines)"
    tail -n 15 "$f"
  done
}

cluster_start() {
  cluster_dir=$1
  cluster_cpus=$2
  mkdir -p "$cluster_dir"/munge
  chmod 755 "$cluster_dir" "$cluster_dir"/munge
  # A key of our own: credentials of this cluster mean nothing to any other munged.
  mkdir -m 700 "$cluster_dir"/key
  dd if=/dev/urandom of="$cluster_dir"/key/munge.key bs=1024 count=1 2>/dev/null
  chmod 400 "$cluster_dir"/key/munge.key

  munged -F --force --socket="$cluster_dir"/munge/munge.socket \
    --key-file="$cluster_dir"/key/munge.key --pid-file="$cluster_dir"/munged.pid \
    --seed-file="$cluster_dir"/munged.seed --log-file="$cluster_dir"/munged.log \
    > "$cluster_dir"/munged.out 2>&1 &
  cluster_pids+=($!)
  if ! cluster_wait_for 20 test -S "$cluster_dir"/munge/munge.socket; then
    echo "munged did not start"
    cluster_log
    return 1
  fi

  # A port taken between the choice and the bind (the daemon then cannot listen) costs one
  # more attempt on other ports.
  local attempt
  for attempt in 1 2 3; do
    cluster_configure || return 1
    if cluster_daemons; then
      return 0
    fi
    cluster_log
    cluster_stop_daemons
    echo "cluster_start: attempt $attempt failed"
  done
  return 1
}

# A configuration on two free ports, with fresh state: SLURM_CONF.
cluster_configure() {
  local host ctld_port slurmd_port
  host=$(hostname -s)
  ctld_port=$(cluster_free_port) && slurmd_port=$(cluster_free_port) || return 1
  [ "$ctld_port" != "$slurmd_port" ] || slurmd_port=$((ctld_port + 1))
  rm -rf "$cluster_dir"/state "$cluster_dir"/spool
  mkdir -p "$cluster_dir"/state "$cluster_dir"/spool
  # proctrack/linuxproc and task/none need no cgroup hierarchy, which a container may not give
  # us. The node offers more CPUs and memory than the machine has because the test jobs only
  # wait; memory is counted, as on most clusters. The scheduler looks at waiting jobs (a
  # dependency that has become true) every second rather than every minute.
  cat > "$cluster_dir"/slurm.conf <<EOF
ClusterName=rangetest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
AuthInfo=socket=$cluster_dir/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$cluster_dir/state
SlurmdSpoolDir=$cluster_dir/spool
SlurmctldPidFile=$cluster_dir/slurmctld.pid
SlurmdPidFile=$cluster_dir/slurmd.pid
SlurmctldLogFile=$cluster_dir/slurmctld.log
SlurmdLogFile=$cluster_dir/slurmd.log
MailProg=/bin/true
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
DefMemPerCPU=100
SchedulerType=sched/backfill
SchedulerParameters=sched_interval=1,bf_interval=1
SlurmdParameters=config_overrides
ReturnToService=2
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
KillWait=5
MinJobAge=600
InactiveLimit=0
NodeName=rangenode NodeHostname=$host NodeAddr=127.0.0.1 CPUs=$cluster_cpus RealMemory=64000 State=UNKNOWN
PartitionName=range Nodes=rangenode Default=YES MaxTime=INFINITE State=UP
EOF
  export SLURM_CONF=$cluster_dir/slurm.conf
}

# Starts slurmctld and slurmd on the ports of the configuration; 1 when they do not come up.
cluster_daemons() {
  slurmctld -D -f "$SLURM_CONF" > "$cluster_dir"/slurmctld.out 2>&1 &
  cluster_pids+=($!)
  if ! cluster_wait_daemon "$!" 30 scontrol ping; then
    echo "slurmctld did not answer"
    return 1
  fi
  slurmd -D -N rangenode -f "$SLURM_CONF" > "$cluster_dir"/slurmd.out 2>&1 &
  cluster_pids+=($!)
  if ! cluster_wait_daemon "$!" 60 cluster_node_idle; then
    echo "the node did not become idle: $(sinfo -h -N -o '%N %t %E' 2>&1)"
    return 1
  fi
}

# Stops the daemons started after munged (the first of cluster_pids).
cluster_stop_daemons() {
  local i pid
  for ((i = ${#cluster_pids[@]} - 1; i >= 1; i--)); do
    pid=${cluster_pids[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    cluster_wait_for 15 bash -c "! kill -0 $pid" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  cluster_pids=("${cluster_pids[0]}")
}

cluster_stop() {
  local ids i pid
  if [ -n "${SLURM_CONF:-}" ] && [ ${#cluster_pids[@]} -ge 2 ]; then
    ids=$(squeue -h -o %A 2>/dev/null || true)
    [ -z "$ids" ] || scancel $ids 2>/dev/null || true
    # Jobs end before slurmd stops, so that no slurmstepd outlives the cluster.
    cluster_wait_for 30 test -z "$(squeue -h -o %A 2>/dev/null)" ||
      echo "cluster_stop: jobs still listed: $(squeue -h 2>&1)"
  fi
  # The last started stops first: slurmd, slurmctld, munged.
  for ((i = ${#cluster_pids[@]} - 1; i >= 0; i--)); do
    pid=${cluster_pids[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    cluster_wait_for 15 bash -c "! kill -0 $pid" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  cluster_pids=()
}
