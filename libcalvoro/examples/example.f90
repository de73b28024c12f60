! libcalvoro from Fortran, through iso_c_binding.
! gfortran example.f90 $(pkg-config --libs calvoro) -o example_f
module calvoro
  use, intrinsic :: iso_c_binding
  implicit none
  integer(c_int), parameter :: CALVORO_OK = 0, CALVORO_OUT_OF_RANGE = 6
  integer(c_int), parameter :: CALVORO_REFUSE = 0, CALVORO_NAN = 1
  interface
    integer(c_size_t) function calvoro_quantity_count() bind(c)
      import :: c_size_t
    end function
    integer(c_int) function calvoro_fluid_find(name, fluid) bind(c)
      import :: c_int, c_char, c_size_t
      character(kind=c_char), intent(in) :: name(*)
      integer(c_size_t), intent(out) :: fluid
    end function
    integer(c_int) function calvoro_unit_find(name, unit) bind(c)
      import :: c_int, c_char, c_size_t
      character(kind=c_char), intent(in) :: name(*)
      integer(c_size_t), intent(out) :: unit
    end function
    integer(c_int) function calvoro_compute(fluid, unit, t, n, block, mode, refused) bind(c)
      import :: c_int, c_size_t, c_double
      integer(c_size_t), value :: fluid, unit, n
      real(c_double), intent(in) :: t(*)
      real(c_double), intent(out) :: block(*)
      integer(c_int), value :: mode
      integer(c_size_t), intent(out) :: refused
    end function
    integer(c_int) function calvoro_refusal_message(fluid, unit, t, buffer, size, needed) bind(c)
      import :: c_int, c_size_t, c_double, c_char
      integer(c_size_t), value :: fluid, unit, size
      real(c_double), value :: t
      character(kind=c_char), intent(out) :: buffer(*)
      integer(c_size_t), intent(out) :: needed
    end function
  end interface
end module

program example
  use calvoro
  implicit none
  call show("water", "K", [280d0, 300.5d0, 350d0], CALVORO_REFUSE)
  call show("air", "C", [-50d0, 20d0, 200d0], CALVORO_REFUSE)
  call show("glycol50", "F", [68d0, 212d0], CALVORO_REFUSE)
  call show("helium", "R", [500d0, 700d0], CALVORO_REFUSE)
  call show("co2", "K", [250d0, 300d0, 600d0], CALVORO_NAN)
  call show("water", "K", [300d0, 400d0], CALVORO_REFUSE)
contains
  subroutine show(fluid_name, unit_name, t, mode)
    character(*), intent(in) :: fluid_name, unit_name
    real(c_double), intent(in) :: t(:)
    integer(c_int), intent(in) :: mode
    integer(c_size_t) :: fluid, unit, refused, needed, n, q, i
    real(c_double), allocatable :: block(:)
    character(len=200, kind=c_char) :: message
    integer(c_int) :: status
    n = size(t, kind=c_size_t)
    allocate(block(calvoro_quantity_count() * n))
    status = calvoro_fluid_find(fluid_name // c_null_char, fluid)
    if (status == CALVORO_OK) status = calvoro_unit_find(unit_name // c_null_char, unit)
    if (status == CALVORO_OK) status = calvoro_compute(fluid, unit, t, n, block, mode, refused)
    if (status == CALVORO_OUT_OF_RANGE) then
      status = calvoro_refusal_message(fluid, unit, t(refused + 1), message, 200_c_size_t, needed)
      write (*, '(a,1x,a,1x,a,1x,i0,es25.17e3,1x,a)') 'refused', fluid_name, unit_name, &
        refused, t(refused + 1), message(1:needed - 1)
    else if (status /= CALVORO_OK) then
      error stop 'libcalvoro refused the call'
    else
      do i = 1, n
        write (*, '(5a,es25.17e3)', advance='no') 'point ', fluid_name, ' ', unit_name, ' ', t(i)
        do q = 0, calvoro_quantity_count() - 1
          write (*, '(es25.17e3)', advance='no') block(q * n + i)
        end do
        write (*, '()')
      end do
    end if
  end subroutine
end program
