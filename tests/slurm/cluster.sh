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

# A loopback port nobody listens on (a connection to it is refused).
cluster_free_port() {
  local p _
  for _ in $(seq 100); do
    p=$((20000 + RANDOM % 40000))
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
  local cpus=$2 host ctld_port slurmd_port
  host=$(hostname -s)
  mkdir -p "$cluster_dir"/munge "$cluster_dir"/state "$cluster_dir"/spool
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

  ctld_port=$(cluster_free_port) && slurmd_port=$(cluster_free_port) || return 1
  [ "$ctld_port" != "$slurmd_port" ] || slurmd_port=$((ctld_port + 1))
  # proctrack/linuxproc and task/none need no cgroup hierarchy, which a container may not
  # give us; the node offers more CPUs and memory than the machine has because the test jobs
  # only wait. Memory is counted, as on most clusters.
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
SlurmdParameters=config_overrides
ReturnToService=2
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
KillWait=5
MinJobAge=600
InactiveLimit=0
NodeName=rangenode NodeHostname=$host NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=64000 State=UNKNOWN
PartitionName=range Nodes=rangenode Default=YES MaxTime=INFINITE State=UP
EOF
  export SLURM_CONF=$cluster_dir/slurm.conf

  slurmctld -D -f "$SLURM_CONF" > "$cluster_dir"/slurmctld.out 2>&1 &
  cluster_pids+=($!)
  if ! cluster_wait_for 30 scontrol ping; then
    echo "slurmctld did not answer"
    cluster_log
    return 1
  fi
  slurmd -D -N rangenode -f "$SLURM_CONF" > "$cluster_dir"/slurmd.out 2>&1 &
  cluster_pids+=($!)
  if ! cluster_wait_for 60 cluster_node_idle; then
    echo "the node did not become idle: $(sinfo -h -N -o '%N %t %E' 2>&1)"
    cluster_log
    return 1
  fi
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
