{* Dogs of the kennel. }
unit Kennel;

interface

uses Animals;

type
  {* A young dog. }
  TPuppy = class(TDog)
  public
    {* Sleeps a lot. }
    procedure Sleep;
  end;

  {* A guard: its ancestor is written with its unit. }
  TGuard = class(Animals.TDog)
  end;

  {* Inconsistent sources: two classes that name each other. }
  TLoopA = class(TLoopB)
  end;
  TLoopB = class(TLoopA)
  end;

implementation

end.
