! The peer of the formatted-records benchmark: 1,000,000 WRITE statements of
! a literal record to the file named by the first argument, from OPEN to
! CLOSE; prints the nanoseconds per record.
program records_peer
  implicit none
  character(len=400) :: name
  integer :: i
  integer(8) :: start, finish, rate
  call get_command_argument(1, name)
  call system_clock(start, rate)
  open (10, file=trim(name))
  do i = 1, 1000000
     write (10, '(''A formatted record of literal text'')')
  end do
  close (10, status='delete')
  call system_clock(finish)
  print '(F12.2)', dble(finish - start) / dble(rate) * 1.0d9 / 1.0d6
end program records_peer
